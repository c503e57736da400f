#!/usr/bin/env bash
# Fails when a C or C++ source (*.c, *.cpp, *.h; git's tracked ones in a
# checkout) is not as clang-format would write it with the committed
# .clang-format, naming each place; changes nothing and installs nothing
# (Debian's clang-format package brings the tool). `clang-format -i FILE` mends a file.
# Usage: scripts/format-check.sh   (make format-check)
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang-format >/dev/null; then
  echo "format-check: clang-format is not installed (Debian: apt-get install clang-format)" >&2
  exit 2
fi

if git rev-parse --show-toplevel >/dev/null 2>&1; then
  mapfile -d '' sources < <(git ls-files -z -- '*.c' '*.cpp' '*.h')
else
  # A copy of the sources without git (a fresh root's): every source but
  # what builds make.
  mapfile -d '' sources < <(find . -path ./build -prune -o -type f \
    \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) -print0)
fi
# Finding none means this looked in the wrong place, never that all is well.
if [ ${#sources[@]} -eq 0 ]; then
  echo "format-check: no C or C++ sources found" >&2
  exit 2
fi
if ! clang-format --dry-run -Werror "${sources[@]}"; then
  echo "format-check: the files above are off .clang-format ($(clang-format --version))" >&2
  exit 1
fi
echo "format-check: ${#sources[@]} files as .clang-format says"
