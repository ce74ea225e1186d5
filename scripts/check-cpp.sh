#!/usr/bin/env bash
# Fails, naming each file, when C++ (or C) under host/, tools/, tests/cpp/ or tests/windows/
# differs from what clang-format makes of it with the repository's .clang-format. Fix with:
# clang-format -i FILE
set -uo pipefail
cd "$(dirname "$0")/.."
# Tracked and new (not ignored) files alike, so a file not yet added is checked too.
mapfile -t files < <(git ls-files --cached --others --exclude-standard -- \
  'host/*.cpp' 'host/*.hpp' 'tools/*.cpp' 'tools/*.hpp' 'tests/cpp/*.cpp' 'tests/cpp/*.hpp' \
  'tests/windows/*.cpp' 'tests/windows/*.c')
status=0
for file in "${files[@]}"; do
  [ -f "$file" ] || continue
  if ! clang-format --dry-run --Werror "$file" 2>/dev/null; then
    echo "not formatted: $file"
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "clang-format: ${#files[@]} files formatted"
exit $status
