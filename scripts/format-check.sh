#!/usr/bin/env bash
# Fails when a tracked C or C++ source (*.c, *.cpp, *.h) is not as
# clang-format would write it with the committed .clang-format, naming each
# place; changes nothing and installs nothing (Debian's clang-format
# package brings the tool). `clang-format -i FILE` mends a file.
# Usage: scripts/format-check.sh   (make format-check)
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang-format >/dev/null; then
  echo "format-check: clang-format is not installed (Debian: apt-get install clang-format)" >&2
  exit 2
fi

mapfile -d '' sources < <(git ls-files -z -- '*.c' '*.cpp' '*.h')
if ! clang-format --dry-run -Werror "${sources[@]}"; then
  echo "format-check: the files above are off .clang-format ($(clang-format --version))" >&2
  exit 1
fi
echo "format-check: ${#sources[@]} files as .clang-format says"
