#!/usr/bin/env bash
# Installs what is needed, builds the stand-in host and the feed reader
# plug-in, registers the plug-in with the host and starts the host (needs a
# display). Registering again writes the same entry, so a second run adds
# nothing. Arguments are handed to the host (for example --screenshot FILE).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
TT_TARGET=tidewell_host bash "$root/scripts/build.sh" "$root/build"
exe="$root/build/host/tidewell_host"
"$exe" --register
status=0
"$exe" "$@" || status=$?
[ "$status" -eq 0 ] || echo "The host ended with status $status."
exit "$status"
