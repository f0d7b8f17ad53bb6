#!/usr/bin/env bash
# The layout check against planted includes: each case makes a small tree of
# its own (a git repository holding a copy of the check and one source file
# with one include) and runs the check there. An include against a one-way
# arrow between folders must fail the check and be named in its report; one
# along an arrow, inside a circle the check allows, or in a file the check
# excepts must pass.
set -uo pipefail
check=$(cd "$(dirname "$0")/.." && pwd)/check-layout.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
n=0

# expect fail|pass FILE HEADER
expect() {
    local want=$1 file=$2 header=$3 tree out rc got
    n=$((n + 1))
    tree=$work/$n
    mkdir -p "$tree/scripts" "$tree/$(dirname "$file")"
    cp "$check" "$tree/scripts/"
    printf '#include "%s"\n' "$header" >"$tree/$file"
    git -C "$tree" init -q
    git -C "$tree" add -A
    out=$(bash "$tree/scripts/check-layout.sh" 2>&1)
    rc=$?
    got=pass
    [ $rc -eq 0 ] || got=fail
    if [ "$got" != "$want" ]; then
        echo "FAILED: $file including $header: the check gave $got, expected $want"
        echo "$out"
        failures=$((failures + 1))
    elif [ "$want" = fail ] && ! grep -q "^$file:1:#include \"$header\"" <<<"$out"; then
        echo "FAILED: $file including $header failed the check without naming the line"
        echo "$out"
        failures=$((failures + 1))
    fi
}

# Against the arrows inside the model.
expect fail editor/model/common/general_utils.cpp editor/model/attributes/fill_effect.h
expect fail editor/model/common/diag_log.cpp editor/model/document/zarn_doc.h
expect fail editor/model/attributes/fig_attribs.h editor/model/symbols/hot_zone.h
expect fail editor/model/symbols/figure_symbol.cpp editor/model/styles/fig_style.h
expect fail editor/model/symbols/shape_kinds.cpp editor/model/objects/figure.h
expect fail editor/model/styles/con_style.cpp editor/model/connectors/connector.h
expect fail editor/model/styles/styles_library.cpp editor/model/document/zarn_doc.h
# Inside the shell and the drawing layer.
expect fail editor/shell/common/ui_mode.h editor/shell/frame/main_frame.h
expect fail editor/shell/print/zarn_print.cpp editor/shell/frame/main_frame.h
expect fail platform/gdi/dc/dc_blit.cpp platform/gdi/image/image_file.h
expect fail platform/gdi/image/image_file.cpp platform/gdi/metafile/metafile.h
expect fail platform/gdi/metafile/metafile_dc.h platform/gdi/gdiplus/gdiplus.h
# Inside the dialogs, the diagram's drawing, its file and the window layer.
expect fail editor/dialogs/common/sheet_frame.cpp editor/dialogs/pickers/color_picker.h
expect fail editor/dialogs/figure_sheets/fig_sheet.cpp editor/dialogs/command_dialogs/dialog_services.h
expect fail editor/render/imaging/image_effects.cpp editor/render/common/draw_context.h
expect fail editor/render/feedback/drag_feedback.cpp editor/render/output/graphic_export.h
expect fail editor/files/reader/keyword_lexer.cpp editor/files/writer/diagram_writer.h
expect fail editor/files/writer/diagram_save.cpp editor/files/loaders/diagram_load_obj.h
expect fail platform/ui/messages/window_messages.cpp platform/ui/desktop/clipboard.h
# A test may use any folder of its library; between libraries it may not.
expect pass editor/model/attributes/tests/uml_kind_test.cpp editor/model/document/zarn_doc.h
expect fail editor/model/attributes/tests/uml_kind_test.cpp editor/shell/view/zarn_view.h
# Between libraries, as before.
expect fail editor/model/objects/figure.cpp editor/render/draw_figure.h
# Along the arrows, inside the document's circle, and the two exceptions.
expect pass platform/gdi/gdiplus/gdiplus_image.cpp platform/gdi/metafile/metafile.h
expect pass editor/shell/print/zarn_print.cpp editor/shell/view/zarn_view.h
expect pass editor/model/styles/fig_style.h editor/model/symbols/hot_zone.h
expect pass editor/model/objects/figure.cpp editor/model/document/zarn_doc.h
expect pass editor/model/document/zarn_doc.h editor/model/objects/obj_list.h
expect pass editor/model/common/zarn_services.cpp editor/model/document/zarn_doc.h
expect pass editor/model/styles/fig_style.cpp editor/model/document/zarn_doc.h
expect pass editor/dialogs/command_dialogs/dialog_services.cpp editor/dialogs/figure_sheets/fig_sheet.h
expect pass editor/render/output/graphic_export.cpp editor/render/diagram/draw_objects.h
expect pass editor/files/documents/document_files.cpp editor/files/loaders/diagram_load_obj.h

[ $failures -eq 0 ] && echo "layout check: $n planted includes judged as expected"
exit $((failures > 0))
