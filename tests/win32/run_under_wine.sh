#!/bin/sh
# Runs a Windows test program under Wine in a fresh, temporary prefix on a virtual display.
# Usage: run_under_wine.sh <wine> <program.exe>
set -u
wine=$1
program=$2

prefix=$(mktemp -d "${TMPDIR:-/tmp}/kivo-wine.XXXXXX") || exit 1
cleanup() {
    WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1
    rm -rf "$prefix"
}
trap cleanup EXIT INT TERM

export WINEPREFIX="$prefix"
export WINEDEBUG=-all
# No Mono or Gecko installer prompts in a fresh prefix.
export WINEDLLOVERRIDES="mscoree=;mshtml="
unset DISPLAY WAYLAND_DISPLAY

# Wine needs an X display to create windows; the test's own windows live on Xvfb.
# The prefix is set up to the end first: on a loaded machine the test could otherwise start programs
# (ping.exe, rundll32.exe) that the prefix does not hold yet.
# The server ends before Xvfb does, so nothing is left talking to a closed display.
xvfb-run -a -s "-screen 0 1024x768x24" sh -c '"$1" wineboot --init >/dev/null 2>&1; wineserver -w; "$1" "$2"; status=$?; wineserver -k >/dev/null 2>&1; exit $status' \
    sh "$wine" "$program"
