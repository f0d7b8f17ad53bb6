#!/usr/bin/env bash
# Checks the one-way arrows between folders and the size of source files.
# Prints each breach and exits non-zero when there is one.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bad=0
breach() { echo "layout: $*"; bad=1; }

# forbid FOLDER PATTERN [SKIP]: no file under FOLDER (outside SKIP, a
# pattern of files or folders) includes a header matching PATTERN.
forbid() {
    local folder=$1 pattern=$2 skip=${3:-} hits
    [ -d "$folder" ] || return 0
    hits=$(git ls-files "$folder" | grep -E '\.(cpp|h|c)$' | { if [ -n "$skip" ]; then grep -vE "^($skip)(/|$)"; else cat; fi; } | xargs -r grep -HnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($pattern)" || true)
    [ -z "$hits" ] || breach "$folder must not include $pattern:"$'\n'"$hits"
}

forbid platform 'editor/|feedreader/|host/'
forbid editor/geometry 'editor/(model|render|files|editing|shell|dialogs|text)/'
forbid editor/text 'editor/(model|render|files|editing|shell|dialogs)/'
forbid editor/model 'editor/(render|files|editing|shell|dialogs)/'
# The shell reaches the dialogs through what the program installs.
forbid editor/shell 'editor/dialogs/' editor/shell/program

# Inside a library kept in concept folders: inner FOLDER PATTERN [SKIP] is
# forbid for the folder's code. Its tests/ may use any folder of the library:
# a test of a low folder often needs a whole document or a round trip.
inner() {
    forbid "$1" "$2" "$1/tests${3:+|$3}"
}

# Inside the model, four folders lie below the rest, one way: common <-
# attributes <- symbols <- styles. The other eight (objects, connectors,
# flows, labels, layout, reshape, style_edits, document) use each other
# through the document, which holds the objects that ask it back.
m=editor/model
upper='objects|connectors|flows|labels|layout|reshape|style_edits'
inner $m/common "$m/(attributes|symbols|styles|$upper)/"
# The services record looks up the active document when no hook is installed.
inner $m/common "$m/document/" $m/common/zarn_services.cpp
inner $m/attributes "$m/(symbols|styles|$upper|document)/"
inner $m/symbols "$m/(styles|$upper|document)/"
inner $m/styles "$m/($upper)/"
# A figure style finds its symbol in the document's table.
inner $m/styles "$m/document/" $m/styles/fig_style.cpp
# Inside the shell, the window-free helpers use no other folder, and printing
# uses only them and the view.
s=editor/shell
inner $s/common "$s/(app|documents|frame|bars|commands|view|tools|print)/"
inner $s/print "$s/(app|documents|frame|bars|commands|tools)/"
# The dialogs are a stack: common <- controls <- pickers <- settings <-
# figure_sheets <- connector_sheets <- command_dialogs.
d=editor/dialogs
inner $d/common "$d/(controls|pickers|settings|figure_sheets|connector_sheets|command_dialogs)/"
inner $d/controls "$d/(pickers|settings|figure_sheets|connector_sheets|command_dialogs)/"
inner $d/pickers "$d/(settings|figure_sheets|connector_sheets|command_dialogs)/"
inner $d/settings "$d/(figure_sheets|connector_sheets|command_dialogs)/"
inner $d/figure_sheets "$d/(connector_sheets|command_dialogs)/"
inner $d/connector_sheets "$d/command_dialogs/"
# Drawing the diagram: imaging <- common <- {pictures, symbols} <- diagram <-
# {feedback, output}.
r=editor/render
inner $r/imaging "$r/(common|pictures|symbols|diagram|feedback|output)/"
inner $r/common "$r/(pictures|symbols|diagram|feedback|output)/"
inner $r/pictures "$r/(symbols|diagram|feedback|output)/"
inner $r/symbols "$r/(pictures|diagram|feedback|output)/"
inner $r/diagram "$r/(feedback|output)/"
inner $r/feedback "$r/output/"
inner $r/output "$r/feedback/"
# The diagram file: common <- {reader <- loaders, writer} <- documents.
f=editor/files
inner $f/common "$f/(reader|loaders|writer|documents)/"
inner $f/reader "$f/(loaders|writer|documents)/"
inner $f/loaders "$f/(writer|documents)/"
inner $f/writer "$f/(reader|loaders|documents)/"
# Inside the drawing layer: dc <- image <- metafile <- gdiplus.
g=platform/gdi
inner $g/dc "$g/(image|metafile|gdiplus)/"
inner $g/image "$g/(metafile|gdiplus)/"
inner $g/metafile "$g/gdiplus/"
# The window layer's four folders use none of each other.
u=platform/ui
inner $u/messages "$u/(resources|toolkit|desktop)/"
inner $u/resources "$u/(messages|toolkit|desktop)/"
inner $u/toolkit "$u/(messages|resources|desktop)/"
inner $u/desktop "$u/(messages|resources|toolkit)/"

forbid feedreader/store 'feedreader/(feeds|engine|plugin|panes|views)/|wx/|platform/ui/|gtk/'
forbid feedreader/feeds 'feedreader/(engine|plugin|panes|views)/|wx/|platform/ui/|gtk/'
forbid feedreader/engine 'feedreader/(plugin|panes|views)/'

while read -r n f; do
    [ "$f" = total ] && continue
    [ "$n" -gt 1000 ] && breach "$f has $n lines (more than 1000)"
done < <(git ls-files | grep -E '\.(cpp|h|c)$' | xargs -r wc -l)
exit $bad
