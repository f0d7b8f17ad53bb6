// The texts of the Options and Diagram Properties sheets by number: their
// captions, the check-list items, the range messages and the questions.
#pragma once

#include "platform/base/win_types.h"

#include <utility>
#include <vector>

enum : UINT
{
    IDS_OPT_CAPTION = 630,
    IDS_DPROP_CAPTION = 629,
    IDS_DPROP_CONNECTORS = 431,
    IDS_GRID_RANGE = 484,
    IDS_CORNER_RADIUS_RANGE = 485,
    IDS_SHADOW_OFFSET_RANGE = 483,
    IDS_SNAP_RANGE = 488,
    IDS_ZOOM_PRESET_RANGE = 498,
    IDS_SCREEN_HEIGHT_RANGE = 500,
    IDS_LABEL_STYLE_NONE = 516,
    IDS_TEXT_MARGIN_RANGE = 539,
    IDS_LINE_PERCENT_RANGE = 542,
    IDS_LINE_SPACING_RANGE = 543,
    IDS_LINE_SEPARATION_RANGE = 544,
    IDS_CONPT_COLOR_UNUSED = 724,
    IDS_FIG_LABEL_STYLE = 755,
    IDS_POSITION_ABOVE_LEFT = 761,
    IDS_APPLY_FIG_LABEL_STYLE = 776,
    IDS_APPLY_FLOW_LABEL_STYLE = 777,
    IDS_APPLY_CON_LABEL_STYLE = 778,
    IDS_LOOP_RADIUS_RANGE = 783,
    IDS_CON_LABEL_STYLE = 791,
    IDS_JUNCTION_DOTS = 792,
    IDS_CONPT_MARKS = 793,
    IDS_OVERSIZE_TEXT_RECT = 806,
    IDS_FULL_COLOR_ICONS = 862,
    IDS_PERCENT_RANGE = 886,
    // The autosave interval's range message.
    IDS_AUTOSAVE_RANGE = 894,
};

// Every text above with its number, and the check-list items of the
// Options sheet's General and View pages.
const std::vector<std::pair<UINT, const char*>>& SettingsSheetTexts();
