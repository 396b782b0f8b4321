# Shared set-up of the end-to-end scripts that drive the editor's window: sourced after the
# script has defined fail(). start_session NAME makes the work folder ($work), starts a private
# Xvfb at 1280x1024, points the editor's per-user and runtime folders into $work ($home is the
# settings folder), places the window at (10, 10), 1000 x 700, and kills the editor ($editor) and
# Xvfb at exit (KEEP_SHOT=file.png keeps the last screenshot).
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"
xvfb_pid=""
editor=""
session_cleanup() {
    [ -n "$editor" ] && kill -9 "$editor" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    [ -n "${KEEP_SHOT:-}" ] && cp "$work/shot.png" "$KEEP_SHOT"
    rm -rf "$work"
}

start_session() {
    work=$(mktemp -d "/tmp/scrivlet-$1-XXXXXX")
    trap session_cleanup EXIT
    start_xvfb 1280x1024x24 "$work/xvfb.log" || fail "Xvfb did not start"
    export DISPLAY="$xvfb_display"
    export XDG_CONFIG_HOME="$work/config"
    export XDG_RUNTIME_DIR="$work/runtime"
    home="$XDG_CONFIG_HOME/Scrivlet"
    mkdir -p "$home" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    printf 'MainWindowLeft = 10\nMainWindowTop = 10\nMainWindowWidth = 1000\nMainWindowHeight = 700\nMainWindowMaximised = 0\n' \
        >"$home/widget_history.txt"
    unset SDL_VIDEODRIVER WAYLAND_DISPLAY
    cd "$work" || fail "no work folder"
}
