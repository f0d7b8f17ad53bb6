#!/usr/bin/env bash
# Installs what is needed, builds the diagram editor and starts it on its
# sample diagram (needs a display).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
TT_TARGET=topolux bash "$root/scripts/build.sh" "$root/build"
exe="$root/build/editor/shell/topolux"
sample="$(dirname "$exe")/Samples/InitialSample.zrd"
[ -f "$sample" ] || echo "Note: the sample diagram $sample is not there; the editor starts without it."
# The program's own messages say why it stops when it cannot start.
status=0
"$exe" "$sample" || status=$?
[ "$status" -eq 0 ] || echo "The editor ended with status $status."
exit "$status"
