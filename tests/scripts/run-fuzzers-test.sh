#!/usr/bin/env bash
# scripts/run-fuzzers gives every target the leak suppressions of the test run and runs each in
# turn. The targets here stand in for libFuzzer binaries: the first fails as the scripting
# target does when LeakSanitizer is not told about the interpreter's allocations at exit.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
mkdir -p "$build/tests/fuzz"

cat > "$build/tests/fuzz/fuzz_interpreter" <<'TARGET'
#!/usr/bin/env bash
supp=$(printf '%s' "$LSAN_OPTIONS" | tr ':' '\n' | sed -n 's/^suppressions=//p' | head -n 1)
echo "interpreter $*" >> "$(dirname "$0")/../../ran"
[[ -n $supp ]] && grep -q '^leak:libpython3' "$supp" || { echo "leak reported"; exit 1; }
TARGET
cat > "$build/tests/fuzz/fuzz_text" <<'TARGET'
#!/usr/bin/env bash
echo "text $*" >> "$(dirname "$0")/../../ran"
TARGET
chmod +x "$build"/tests/fuzz/fuzz_*

if ! "$root/scripts/run-fuzzers" "$build" 7; then
  echo "run-fuzzers failed"
  exit 1
fi
expected="interpreter -max_total_time=7 $build/corpus/interpreter $root/tests/fuzz/corpus/interpreter
text -max_total_time=7 $build/corpus/text $root/tests/fuzz/corpus/text"
if [[ "$(cat "$build/ran")" != "$expected" ]]; then
  printf 'ran:\n%s\nexpected:\n%s\n' "$(cat "$build/ran")" "$expected"
  exit 1
fi
echo "every target ran with the leak suppressions"
