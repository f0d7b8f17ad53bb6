#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: the tests labelled
# "gui" under a virtual X server, the rest directly.
# Usage: scripts/test.sh [--build DIR] [--label-exclude RE] [-- extra cmake args]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
exclude=""
extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --label-exclude) exclude=$2; shift 2 ;;
    --) shift; extra=("$@"); break ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
  esac
done

bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" "$build" "${extra[@]}"

jobs=$(nproc)
# Window tests spend much of their time waiting for the display and for
# pauses a person's steps need: two more of them than there are processors
# keep the processors busy meanwhile.
gui_jobs=$((jobs + 2))
cd "$build"
status=0
nongui="gui"
[ -n "$exclude" ] && nongui="gui|$exclude"
ctest --output-on-failure -j"$jobs" -LE "$nongui" --no-tests=ignore || status=1
if [ -z "$exclude" ] || ! echo gui | grep -Eq "^($exclude)$"; then
  xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j"$gui_jobs" -L gui --no-tests=ignore || status=1
fi
exit $status
