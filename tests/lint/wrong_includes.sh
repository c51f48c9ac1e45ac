#!/usr/bin/env bash
# scripts/lint refuses each include that a layer may not use, whatever the layers' order: run on a
# copy of the sources with wrong includes added, it must fail and name every one of them. (The
# untouched sources passing is the lint test's own.)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
cp -r "$root/src" "$root/scripts" "$root/.clang-format" "$copy/"

# file | include it gets | what lint must say
cases=(
  'src/window/icon.h|shell/shell.h|the window layer includes "shell/shell.h" of the shell layer'
  'src/window/message_box.h|games/games.h|the window layer includes "games/games.h" of the games layer'
  'src/pictures/pictures.h|games/games.h|the pictures layer includes "games/games.h" of the games layer'
  'src/platform/core.h|shared_state.h|the platform layer includes "shared_state.h" of the shared_state layer'
  'src/games/frame.h|support/headless.h|includes "support/headless.h", which is not a header of the program'
)
for entry in "${cases[@]}"; do
  IFS='|' read -r file header _ <<<"$entry"
  echo "#include \"$header\"" >>"$copy/$file"
done
(cd "$copy" && git init -q && git add -A)

failed=0
if output=$(bash "$copy/scripts/lint" 2>&1); then
  echo "FAIL: lint passed sources with wrong includes"
  failed=1
fi
for entry in "${cases[@]}"; do
  IFS='|' read -r file header expected <<<"$entry"
  if ! grep -F "$file:" <<<"$output" | grep -q -F "$expected"; then
    echo "FAIL: lint did not refuse $file including $header"
    failed=1
  fi
done
((failed == 0)) || echo "$output"
exit $failed
