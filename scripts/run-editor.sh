#!/usr/bin/env bash
# Installs what is needed, builds, and starts the diagram editor on its sample diagram.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" "$root/build"
exe="$root/build/editor/shell/topolux"
if [ ! -x "$exe" ]; then
  echo "The editor program is not built yet: its start-up is still to come."
  exit 1
fi
exec "$exe" "$root/editor/resources/Samples/InitialSample.zrd"
