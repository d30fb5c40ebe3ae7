#!/usr/bin/env bash
# The programs that draw nothing link none of the window's libraries: no NEEDED entry of X11, GL,
# GLFW and the like, and none of raylib's, GLFW's or ImGui's functions linked in statically. The
# game, when given, is the control: the same look must find the window in it.
# Usage: headless_programs.sh [--drawing GAME] PROGRAM...
set -euo pipefail
libraries='^(libX|libxcb|libGL|libEGL|libOpenGL|libglfw|libimgui|libraylib)'
symbols='^(InitWindow|rlglInit|glfwInit|_ZN5ImGui)'

window_parts() {  # program: its window libraries and functions, one a line
  objdump -p "$1" | awk '$1 == "NEEDED" { print $2 }' | grep -E "$libraries" || true
  nm --defined-only "$1" | awk '{ print $3 }' | grep -E "$symbols" | sort -u | head -3 || true
}

if [ "${1:-}" = --drawing ]; then
  [ -n "$(window_parts "$2")" ] || { echo "the look finds no window even in $2"; exit 1; }
  shift 2
fi
[ $# -gt 0 ] || { echo "usage: headless_programs.sh [--drawing GAME] PROGRAM..."; exit 2; }
failed=0
for program in "$@"; do
  found=$(window_parts "$program")
  if [ -n "$found" ]; then
    echo "$(basename "$program") links the window:" $found
    failed=1
  fi
done
[ $failed = 0 ] && echo "headless_programs: $# programs link nothing of the window"
exit $failed
