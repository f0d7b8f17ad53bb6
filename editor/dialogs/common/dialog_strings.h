// The texts the dialog library shows by number: the "<As Is>" entry of the
// point-size fields, the style-name check, the captions of the style-name
// dialogs, the range messages (Scale Diagram's among them) and the quality
// presets. DialogString registers them on first use.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

enum : UINT
{
    IDS_CAPTION_COPY_LABEL_STYLE = 401,
    IDS_CAPTION_COPY_FIG_STYLE = 402,
    IDS_CAPTION_COPY_CON_STYLE = 403,
    IDS_VALUE_OUT_OF_RANGE = 420,
    IDS_CAPTION_NEW_LABEL_STYLE = 492,
    IDS_CAPTION_NEW_FIG_STYLE = 493,
    IDS_INVALID_STYLE_NAME = 509,
    IDS_SCALE_RANGE = 612,
    IDS_MENU_COPY = 636,
    IDS_MENU_DELETE = 637,
    IDS_MENU_RENAME = 638,
    IDS_CAPTION_RENAME_LABEL_STYLE = 656,
    IDS_CAPTION_RENAME_FIG_STYLE = 657,
    IDS_CAPTION_RENAME_CON_STYLE = 658,
    IDS_CAPTION_NEW_CON_STYLE = 659,
    IDS_MENU_RELOAD = 660,
    IDS_AS_IS = 811,
    IDS_ENTER_QUALITY = 813,
    // The quality presets, from low to best.
    IDS_QUALITY_LOW = 35790,
    IDS_QUALITY_GOOD = 35791,
    IDS_QUALITY_HIGH = 35792,
    IDS_QUALITY_BEST = 35793,
};

// Adds the texts above to the string table (once; texts a program already
// registered under those numbers are kept).
void RegisterDialogStrings();
// The text of a string id ("" when there is none).
CString DialogString(UINT nId);
