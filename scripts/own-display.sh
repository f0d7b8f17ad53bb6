#!/usr/bin/env bash
# Runs a command on a virtual X display of its own, started for it and ended
# after it. Window tests that read painted pixels back from the screen run
# this way: no other test's window can cover theirs, so they need not wait
# for the shared display to be free. Listing a test program's tests opens no
# window and runs without a display of its own.
# Usage: scripts/own-display.sh COMMAND [ARGS...]
set -uo pipefail
for arg in "$@"; do
    [ "$arg" = --gtest_list_tests ] && exec "$@"
done
# The server picks a free display number itself and writes it when it takes
# connections, so that parallel runs never race for one.
exec {ready}< <(exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null)
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null' EXIT
if ! read -r -t 60 -u "$ready" number; then
    echo "own-display.sh: the virtual X server did not start" >&2
    exit 2
fi
DISPLAY=:$number XAUTHORITY=/dev/null "$@"
