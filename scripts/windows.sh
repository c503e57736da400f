#!/usr/bin/env bash
# The Windows x64 build, cross-compiled with MinGW-w64 (presets windows and
# windows-test, toolchain cmake/mingw-w64.cmake):
#
#   scripts/windows.sh build   the programs, checked to import only DLLs that
#                              come with Windows (korvalen.exe to carry its
#                              manifest), packed with korvalen-task.cmd, the
#                              README, the release notes and the licence (CR
#                              LF) into
#                              build/windows/korvalen-VERSION-win64.zip
#   scripts/windows.sh test    the tests, built for Windows and run under Wine
#                              (scripts/wine.sh, a prefix of its own in build/)
#
# make windows and make windows-test install what these need first.
set -euo pipefail
cd "$(dirname "$0")/.."

programs=(korvalen korvalen-example korvalen-bench-bbs)

# A statically linked program needs no DLL of the compiler's (libstdc++,
# libgcc, winpthread); anything beyond the system's own would be missing on a
# sysop's machine.
check_imports() {
  local exe=$1 dll listing dlls
  # A failed objdump (missing, or a file it cannot read) lists no DLL and
  # must not pass for a program that imports none; a program always imports
  # some (kernel32.dll at least).
  if ! listing=$(x86_64-w64-mingw32-objdump -p "$exe"); then
    echo "cannot read the imports of $exe" >&2
    return 1
  fi
  dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$listing")
  if [ -z "$dlls" ]; then
    echo "found no imported DLL in $exe: objdump's listing is not understood" >&2
    return 1
  fi
  # Named one by one, none of user32, gdi32 or shell32 among them: a console
  # program that loads user32 (shell32 loads it, and gdi32) gets no console
  # control call at logoff or shutdown, so its clean-up would not run then.
  while read -r dll; do
    case "${dll,,}" in
      kernel32.dll | msvcrt.dll | advapi32.dll | ntdll.dll | ws2_32.dll | bcrypt.dll) ;;
      *)
        echo "$exe imports $dll, which Windows does not bring" >&2
        return 1
        ;;
    esac
  done <<<"$dlls"
}

# korvalen.exe carries its manifest (src/run/korvalen.manifest.in, long paths).
check_manifest() {
  if ! grep -q '<ws2:longPathAware>true</ws2:longPathAware>' "$1"; then
    echo "$1 carries no manifest asking for long paths" >&2
    return 1
  fi
}

# A text file for the zip, with Windows' CR LF line ends, as Notepad and
# type show a file. A Markdown link to a file the zip does not hold becomes
# its text, said to be in the source, so no link in the zip leads nowhere.
pack_text() {
  local file=$1 package=$2 text target
  text=$(cat "$file")
  while read -r target; do
    [ -n "$target" ] || continue
    if [ ! -e "$package/$target" ]; then
      text=$(sed -E "s#\[([^]]*)\]\($target\)#\1 (in korvalen's source)#g" <<<"$text")
    fi
  done < <(grep -oE '\]\([^):]+\)' "$file" | sed -E 's/^\]\((.*)\)$/\1/' | sort -u)
  printf '%s\n' "$text" | sed 's/$/\r/' >"$package/$file"
  # A target the pattern above could not match stays, and fails the build.
  while read -r target; do
    if [ -n "$target" ] && [ ! -e "$package/$target" ]; then
      echo "the zip's $file links $target, which the zip does not hold" >&2
      return 1
    fi
  done < <(grep -oE '\]\([^):]+\)' "$package/$file" | sed -E 's/^\]\((.*)\)$/\1/')
}

build() {
  cmake --preset windows >/dev/null
  cmake --build --preset windows
  local dir=build/windows missing=() name
  for name in "${programs[@]}"; do
    if [ -f "$dir/$name.exe" ]; then
      check_imports "$dir/$name.exe"
    else
      missing+=("$name.exe")
    fi
  done
  if [ ${#missing[@]} -ne 0 ]; then
    echo "the Windows build made no ${missing[*]}; no zip packed" >&2
    exit 1
  fi
  check_manifest "$dir/korvalen.exe"
  local version
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$dir/CMakeCache.txt")
  local package="korvalen-$version-win64"
  rm -rf "$dir/$package" "$dir/$package.zip"
  mkdir "$dir/$package"
  for name in "${programs[@]}"; do
    cp "$dir/$name.exe" "$dir/$package/"
  done
  cp packaging/windows/korvalen-task.cmd "$dir/$package/"
  mkdir "$dir/$package/docs"
  cp docs/bulletin.png "$dir/$package/docs/"
  # README last: its links are checked against what the zip holds.
  pack_text LICENSE "$dir/$package"
  pack_text NEWS.md "$dir/$package"
  pack_text README.md "$dir/$package"
  (cd "$dir" && cmake -E tar cf "$package.zip" --format=zip "$package")
  echo "packed $dir/$package.zip"
}

run_tests() {
  cmake --preset windows-test >/dev/null
  # The build lists the tests by running the test program, so Wine is up first.
  scripts/wine.sh --start
  trap 'scripts/wine.sh --stop' EXIT
  cmake --build --preset windows-test
  scripts/ctest.sh windows-test
}

case "${1:-}" in
  build) build ;;
  test) run_tests ;;
  *)
    echo "usage: scripts/windows.sh build|test" >&2
    exit 2
    ;;
esac
