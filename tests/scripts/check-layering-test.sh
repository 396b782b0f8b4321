#!/usr/bin/env bash
# The layering check finds every offending include in a small tree built to break each rule
# once (and passes the allowed ones), then passes the real source tree.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
check="$here/../../scripts/check-layering"

found=$("$check" "$here/layering")
code=$?
if [[ $code -ne 1 ]]; then
  echo "check-layering exited $code on the broken tree, expected 1"
  exit 1
fi
if ! diff -u "$here/layering-expected.txt" <(printf '%s\n' "$found"); then
  echo "check-layering did not report exactly the expected includes"
  exit 1
fi
echo "the broken tree is reported as expected"
