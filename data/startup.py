# The editor runs this file at every start, before the user's own user_startup.py. Every function
# defined here at the top level can be called by sending its name as a command to the object
# "Script": from a keyboard shortcut, a menu item, a macro, the command line or the debugger.
# A command with an argument string calls the function with that one string; a command without
# one calls it with no arguments. A str, bytes or int result is the command's answer.
#
# Keep this file quick to run: it runs at every start, so heavy modules are imported inside the
# functions that need them.

import codecs
import editor

# ---------------------------------------------------------------------------------------------
# Talking to the editor

def send(object_name, command, arguments=None):
    """Sends a command; gives the answer as str, or None when there is none."""
    if arguments is None:
        return editor.send_command(object_name, command)
    return editor.send_command(object_name, command, arguments)


def doc(command, arguments=None):
    """Sends a command to the current document."""
    return send("CurrentDoc", command, arguments)


def show_message(text):
    send("StatusBar", "ShowMessage", text)


def show_error(text):
    send("StatusBar", "ShowError", text)


def selection():
    """The selected text of the current document ('' when nothing is selected)."""
    return doc("GetSelectionBlock") or ""


def replace_selection(text):
    """Replaces the selection (or inserts at the caret) as one undo step."""
    doc("Replace", text)


# Text crosses in two ways. A document's text follows the document's encoding: an 8-bit
# document's str holds one character per byte of the editor's character set (Windows-1252 whose
# five unassigned bytes stand for themselves), a UTF-8 document's is the str Python would read from
# the file. Every other text (what the user types on the command line, a file name, an argument of
# a shortcut or a macro) arrives as the str of its UTF-8, or of its 8-bit bytes when it is not
# UTF-8, and a str sent anywhere but to a document goes as UTF-8. Programs and file names take
# UTF-8 too (system_bytes, from_system); a document's "GetFilename" answers the str of its name's
# UTF-8 whatever the document's encoding. to_bytes and from_bytes are the 8-bit table alone.

_UNASSIGNED = (0x81, 0x8D, 0x8F, 0x90, 0x9D)


def _unassigned_bytes(error):
    piece = error.object[error.start:error.end]
    if isinstance(error, UnicodeEncodeError):
        return bytes(ord(c) if ord(c) in _UNASSIGNED else ord("?") for c in piece), error.end
    if isinstance(error, UnicodeDecodeError):
        return "".join(chr(b) for b in piece), error.end
    raise error


codecs.register_error("scrivlet", _unassigned_bytes)


def to_bytes(text):
    return text.encode("cp1252", "scrivlet")


def from_bytes(data):
    return data.decode("cp1252", "scrivlet")


def system_bytes(text):
    """A str as programs and the file system read it (UTF-8)."""
    return text.encode("utf-8", "surrogateescape")


def from_system(data):
    """What a program wrote: UTF-8 when it is, else 8-bit bytes read through the table."""
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        return from_bytes(data)


def _document_is_utf8():
    return (doc("GetEncoding") or "").upper() == "UTF-8"


def doc_bytes(text):
    """The bytes of a str of the current document's text, in the document's encoding."""
    return system_bytes(text) if _document_is_utf8() else to_bytes(text)


# ---------------------------------------------------------------------------------------------
# Asking the user a question on the command line
#
# The command line answers a "TakeInput" by sending "TakeInputResponse" with the typed text to
# whoever asked; asked by a script, that is the function TakeInputResponse below.

_pending_answer = None


def ask(prompt, on_answer, initial=""):
    """Shows the prompt on the command line; on_answer(text) runs when the user presses Enter."""
    global _pending_answer
    _pending_answer = on_answer
    send("CommandLine", "TakeInput",
         "prompt='%s' initialText='%s'" % (_without_quotes(prompt), _without_quotes(initial)))


def _without_quotes(text):
    # The command line's values end at a quote, so quotes cannot be part of them.
    return text.replace("'", "").replace('"', "")


def TakeInputResponse(text):
    global _pending_answer
    on_answer, _pending_answer = _pending_answer, None
    if on_answer is not None:
        on_answer(text)


# ---------------------------------------------------------------------------------------------
# Text commands for menus and shortcuts (they work on the selection of the current document)

def UpperCase():
    text = selection()
    if text:
        replace_selection(text.upper())


def LowerCase():
    text = selection()
    if text:
        replace_selection(text.lower())


def SortLines():
    """Sorts the selected lines; the selection keeps its final line break, if it had one."""
    text = selection()
    if not text:
        return
    ending = "\n" if text.endswith("\n") else ""
    lines = text[: len(text) - len(ending)].split("\n")
    replace_selection("\n".join(sorted(lines)) + ending)


def InsertDate():
    import time

    doc("Insert", time.strftime("%Y-%m-%d"))


def CountSelection():
    text = selection()
    show_message("%d lines, %d words, %d characters"
                 % (len(text.splitlines()), len(text.split()), len(text)))


# ---------------------------------------------------------------------------------------------
# Shell commands. The editor waits while the command runs.

def _run_shell(command_line, input_bytes=None):
    import subprocess

    return subprocess.run(system_bytes(command_line), shell=True, input=input_bytes,
                          stdin=None if input_bytes is not None else subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def RunShellCommand(command_line=None):
    """Runs a shell command line (asked for when not given); its output goes to the console."""
    if not command_line:
        ask("Shell command:", RunShellCommand)
        return
    done = _run_shell(command_line)
    print(from_system(done.stdout + done.stderr), end="")
    if done.returncode != 0:
        show_error("'%s' ended with status %d" % (command_line, done.returncode))


def FilterSelection(command_line=None):
    """Replaces the selection by what a shell command prints when given it as input."""
    if not command_line:
        ask("Filter through:", FilterSelection)
        return
    done = _run_shell(command_line, doc_bytes(selection()))
    if done.returncode != 0:
        print(from_system(done.stderr), end="")
        show_error("'%s' ended with status %d; the text is unchanged" % (command_line, done.returncode))
        return
    replace_selection(done.stdout)


# ---------------------------------------------------------------------------------------------
# Python

def EvaluateSelection():
    """Runs the selected Python statements in this namespace, as if typed into the console."""
    source = selection()
    if source:
        exec(compile(source, "<selection>", "exec"), globals())


# ---------------------------------------------------------------------------------------------
# Debugger back ends: debug the current document's program
#
# The editor's debugger front-end sends Attach, Detach, Pause, Go, Step, Run, IsRunning, GetPc
# and SetBreakpoint to "Script". Attach picks the back end by the current document's language:
# C and C++ programs run under gdb (gdb_backend.py beside this file), anything else as a Python
# program in a separate Python process under debug_driver.py. Either pauses the program at its
# first line (at main for C), at breakpoints, after a step and on Pause; what the program prints
# reaches the console whenever the front-end polls. A program still running when the session
# ends (Detach, or the editor exiting) is killed with its process group.
#
# Settings (change them in user_startup.py):
#   DEBUG_PYTHON         the interpreter that runs Python programs
#   DEBUG_GDB            the gdb to run
#   DEBUG_BUILD_COMMAND  a shell command that builds the C/C++ program, run in the document's
#                        folder before each session (None: build nothing)
#   DEBUG_PROGRAM        the executable to debug, relative to the document's folder (None: the
#                        document's path without its extension)
# Replace the functions below there to debug something else entirely.

DEBUG_PYTHON = "python3"
DEBUG_GDB = "gdb"
DEBUG_BUILD_COMMAND = None
DEBUG_PROGRAM = None
_GDB_LANGUAGES = ("C", "C++")
_data_folder = __file__.rpartition("/")[0] or "."


def _data_module(name):
    """A module of the data folder (loaded once, on first use)."""
    import importlib.util
    import sys

    if name not in sys.modules:
        found = importlib.util.spec_from_file_location(name, "%s/%s.py" % (_data_folder, name))
        module = importlib.util.module_from_spec(found)
        sys.modules[name] = module
        # The data folder may be read-only, and is shipped without compiled files.
        writes, sys.dont_write_bytecode = sys.dont_write_bytecode, True
        try:
            found.loader.exec_module(module)
        finally:
            sys.dont_write_bytecode = writes
    return sys.modules[name]


def _kill_group(process):
    """Kills a child started in a session of its own, with everything it started."""
    import os
    import signal

    try:
        os.killpg(process.pid, signal.SIGKILL)
    except OSError:
        pass
    process.wait()


class _DebugSession:
    """A Python program under debug_driver.py."""

    def __init__(self, program):
        import os
        import subprocess

        self.control_read, self.control_write = os.pipe()
        self.events_read, self.events_write = os.pipe()
        self.process = subprocess.Popen(
            [DEBUG_PYTHON, "-u", _data_folder + "/debug_driver.py",
             str(self.control_read), str(self.events_write), program],
            pass_fds=(self.control_read, self.events_write), stdin=subprocess.DEVNULL,
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
            cwd=program.rpartition(b"/")[0] or b".", start_new_session=True)
        os.close(self.control_read)
        os.close(self.events_write)
        os.set_blocking(self.events_read, False)
        os.set_blocking(self.process.stdout.fileno(), False)
        self.events = b""
        self.running = True
        self.pc = None
        self.ended = False

    def command(self, line):
        import os

        try:
            os.write(self.control_write, line + b"\n")
        except OSError:
            pass

    def set_breakpoint(self, path, line):
        self.command(b"break %d %s" % (line, path))

    def go(self):
        self.running = True
        self.command(b"go")

    def step(self):
        self.running = True
        self.command(b"step")
        # The front-end asks for the new position right after this returns.
        self.pump(wait=2.0)

    def pause(self):
        import signal

        if self.running and not self.ended:
            self.process.send_signal(signal.SIGINT)
            self.pump(wait=1.0)

    def pump(self, wait=0.0):
        """Takes what the program printed and what it reported; waits up to `wait` seconds for a
        stop or the end while it runs."""
        import select
        import time

        deadline = time.monotonic() + wait
        while True:
            self._forward_output()
            self._read_events()
            left = deadline - time.monotonic()
            if not self.running or left <= 0:
                return
            select.select([self.events_read], [], [], left)

    def _forward_output(self):
        try:
            data = self.process.stdout.read()
        except (OSError, ValueError):
            data = None
        if data:
            print(from_system(data), end="")

    def _read_events(self):
        import os

        while True:
            try:
                data = os.read(self.events_read, 4096)
            except BlockingIOError:
                return
            except OSError:
                data = b""
            if not data:
                # The driver is gone; whatever it did not report, the program is over.
                if not self.ended:
                    self._end(self.process.poll())
                return
            self.events += data
            while b"\n" in self.events:
                line, self.events = self.events.split(b"\n", 1)
                self._event(line)

    def _event(self, line):
        word, _, rest = line.partition(b" ")
        if word == b"stop":
            self.running = False
            self.pc = rest
        elif word == b"exit":
            self._forward_output()
            self._end(int(rest) if rest.lstrip(b"-").isdigit() else None)

    def _end(self, status):
        self.running = False
        self.ended = True
        self.pc = None
        print("[the program ended with status %s]" % ("unknown" if status is None else status))

    def close(self):
        import os

        if self.process.poll() is None:
            _kill_group(self.process)
        self._forward_output()
        for fd in (self.control_write, self.events_read):
            try:
                os.close(fd)
            except OSError:
                pass
        self.process.stdout.close()


_session = None


def _paused_session():
    if _session is None:
        return None
    _session.pump()
    return None if _session.running or _session.ended else _session


def _start_session(program):
    if doc("GetHighlighter") in _GDB_LANGUAGES:
        backend = _data_module("gdb_backend")
        try:
            return backend.GdbSession(
                program, lambda text: print(text, end=""), gdb=DEBUG_GDB,
                build_command=system_bytes(DEBUG_BUILD_COMMAND) if DEBUG_BUILD_COMMAND else None,
                program=system_bytes(DEBUG_PROGRAM) if DEBUG_PROGRAM else None)
        except backend.GdbError as error:
            show_error(str(error))
            return None
        except OSError as error:
            show_error("Debugger: couldn't start %s (%s)" % (DEBUG_GDB, error.strerror))
            return None
    try:
        return _DebugSession(program)
    except OSError as error:
        show_error("Debugger: couldn't start %s (%s)" % (DEBUG_PYTHON, error.strerror))
        return None


def Attach():
    """Starts the current document's program, paused at its first line."""
    global _session
    if _session is not None and not _session.ended:
        return
    Detach()
    program = doc("GetFilename")
    if not program:
        show_error("Debugger: the current document has no file name")
        return
    _session = _start_session(system_bytes(program))
    if _session is not None:
        _session.pump(wait=10.0)


def Detach():
    global _session
    if _session is not None:
        _session.close()
        _session = None


def SetBreakpoint(where):
    """where is "<file>:<0-based line>"; taken at the program's next pause."""
    path, _, line = where.rpartition(":")
    if _session is not None and path and line.isdigit():
        _session.set_breakpoint(system_bytes(path), int(line))


def Run():
    Go()


def Go():
    session = _paused_session()
    if session is not None:
        session.go()


def Step():
    session = _paused_session()
    if session is not None:
        session.step()


def Pause():
    if _session is not None:
        _session.pause()


def IsRunning():
    """1 while the program runs, 0 while it is paused, -1 once it has ended."""
    if _session is None:
        return 0
    _session.pump()
    if _session.ended:
        return -1
    return 1 if _session.running else 0


def GetPc():
    """"<file>@<0-based line>" of the paused program, or None."""
    if _session is None:
        return None
    _session.pump()
    return _session.pc
