// The string-table texts of the diagram file reader and writer: load error
// messages, the warning's heading and action lines, and the section comments
// of a written file. RegisterFileStrings adds them to the program's string
// table once; every loader calls it, so the texts are there in any program or
// test that reads a file.
#pragma once

#include "platform/base/win_types.h"

enum : UINT
{
    IDS_FILE_HEADER = 442, // "ZARN Diagram File\r\nVersion %1.2f\r\n"
    IDS_SECTION_GRAPHICS = 441,
    IDS_SECTION_OBJECTS = 443,
    IDS_SECTION_FIGSTYLES = 444,
    IDS_SECTION_CONSTYLES = 445,
    IDS_SECTION_FIGSYMBOLS = 446,
    IDS_SECTION_ENDSYMBOLS = 447,
    IDS_SECTION_STAPLES = 448,
    IDS_SECTION_GROUPS = 449,
    IDS_SECTION_GLOBALS = 450,
    IDS_ERR_SYNTAX = 416,
    IDS_ERR_END_OF_LINE = 417,
    IDS_ERR_BAD_STRING = 418,
    IDS_ERR_BAD_CHAR = 419,
    IDS_ERR_RANGE = 420,
    IDS_ERR_VERTICES = 421,
    IDS_ERR_BOOLEAN = 422,
    IDS_ERR_KEYWORD = 423,
    IDS_ERR_DUPLICATE = 426,
    IDS_ERR_LOADING_LINE = 451,
    IDS_ERR_UNDEFINED_SYMBOL = 464,
    IDS_ERR_NOT_DIAGRAM = 521,
    IDS_ERR_NEWER_VERSION = 522,
    IDS_ERR_UNDEFINED_STYLE = 523,
    IDS_ERR_NEEDS_CONVERSION = 566,
    IDS_ACT_SKIP_CONTAINING = 622,
    IDS_ACT_SKIP_FOLLOWING = 623,
    IDS_ACT_IGNORE_LINE = 624,
    IDS_ACT_NOT_LOADED = 625,
    IDS_ACT_ASK_CONTINUE = 739,
    IDS_AS_IS_FACE = 807, // "<As Is>"
    IDS_LIB_CANNOT_OPEN = 409,
    IDS_LIB_NAME_CONFLICT = 486,
    IDS_LIB_CANNOT_ADD = 487,
    IDS_LIB_ERROR_LINE = 525,
    IDS_LIB_UNRECOGNIZED = 626,
    IDS_LIB_NEWER_VERSION = 627,
    IDS_LIB_BUILT_IN = 661,
    IDS_KIND_FIG_SYMBOL = 559,
    IDS_KIND_END_SYMBOL = 560,
    IDS_KIND_FIG_STYLE = 561,
    IDS_KIND_CON_STYLE = 562,
    IDS_OVERWRITE = 563,
    IDS_ERR_ENDS_IN_RECORD = 0xF010,
    IDS_ERR_NUL_BLOCK = 0xF011,
};

void RegisterFileStrings();
// The text of a string id, after making sure the file texts are registered;
// empty when the table has none.
const char* FileString(UINT id);
