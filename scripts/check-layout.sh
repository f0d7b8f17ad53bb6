#!/usr/bin/env bash
# Checks the one-way arrows between folders and the size of source files.
# Prints each breach and exits non-zero when there is one.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bad=0
breach() { echo "layout: $*"; bad=1; }

# forbid FOLDER PATTERN [SKIP]: no file under FOLDER (outside the folder
# SKIP) includes a header matching PATTERN.
forbid() {
    local folder=$1 pattern=$2 skip=${3:-} hits
    [ -d "$folder" ] || return 0
    hits=$(git ls-files "$folder" | grep -E '\.(cpp|h|c)$' | { if [ -n "$skip" ]; then grep -v "^$skip/"; else cat; fi; } | xargs -r grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($pattern)" || true)
    [ -z "$hits" ] || breach "$folder must not include $pattern:"$'\n'"$hits"
}

forbid platform 'editor/|feedreader/|host/'
forbid editor/geometry 'editor/(model|render|files|editing|shell|dialogs|text)/'
forbid editor/text 'editor/(model|render|files|editing|shell|dialogs)/'
forbid editor/model 'editor/(render|files|editing|shell|dialogs)/'
# The shell reaches the dialogs through what the program installs.
forbid editor/shell 'editor/dialogs/' editor/shell/program
forbid feedreader/store 'feedreader/(feeds|engine|plugin|panes|views)/|wx/|platform/ui/|gtk/'
forbid feedreader/feeds 'feedreader/(engine|plugin|panes|views)/|wx/|platform/ui/|gtk/'
forbid feedreader/engine 'feedreader/(plugin|panes|views)/'

while read -r n f; do
    [ "$f" = total ] && continue
    [ "$n" -gt 1000 ] && breach "$f has $n lines (more than 1000)"
done < <(git ls-files | grep -E '\.(cpp|h|c)$' | xargs -r wc -l)
exit $bad
