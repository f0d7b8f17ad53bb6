/*
 * Supplies the fixed texts for diagram and symbol library files by numeric id. The texts go into
 * the shared string table on first need, and FileString looks them up there. Calling
 * RegisterFileStrings directly matters only to code that reads the string table without going
 * through FileString.
 */
#include "editor/files/common/file_strings.h"

#include "platform/base/string_table.h"

#include <mutex>

// May be called any number of times and from several threads; calls after the first successful one
// change nothing.
void RegisterFileStrings()
{
    static std::once_flag once;
    // Threads that arrive during the first registration wait until it has finished, so the texts
    // are in the table whenever a call returns normally. If the lambda throws, the flag stays
    // unset and the next call tries again.
    std::call_once(
        once,
        []
        {
            // Placeholders must fit the arguments of the code that formats the text: %1.2f takes a
            // double, so 1.5 gives "Version 1.50", and IDS_LIB_NAME_CONFLICT takes two strings,
            // the name before the file. The file header ends its lines with \r\n, while the
            // messages break theirs with \n.
            RegisterStrings({
                {IDS_SECTION_GRAPHICS, "## Graphics Section:"},
                {IDS_FILE_HEADER, "ZARN Diagram File\r\nVersion %1.2f\r\n"},
                {IDS_SECTION_OBJECTS, "## Figures & Connectors Section:"},
                {IDS_SECTION_FIGSTYLES, "## Figure Styles Section:"},
                {IDS_SECTION_CONSTYLES, "## Connector Styles Section:"},
                {IDS_SECTION_FIGSYMBOLS, "## Figure Symbols Section:"},
                {IDS_SECTION_ENDSYMBOLS, "## End Symbols Section:"},
                {IDS_SECTION_STAPLES, "## Staples Section:"},
                {IDS_SECTION_GROUPS, "## Groups Section:"},
                {IDS_SECTION_GLOBALS, "## Globals Section:"},
                {IDS_ERR_SYNTAX, "Syntax Error"},
                {IDS_ERR_ENDS_IN_RECORD,
                 "The file ends inside a record: it was cut short, and the diagram is "
                 "incomplete.\nWhat was read is shown."},
                {IDS_ERR_NUL_BLOCK, "The file holds NUL bytes here, where its text was lost: "
                                    "the diagram is incomplete.\nWhat could be read is shown."},
                {IDS_KIND_FIG_SYMBOL, "figure symbol"},
                {IDS_KIND_END_SYMBOL, "end symbol"},
                {IDS_KIND_FIG_STYLE, "figure style"},
                {IDS_KIND_CON_STYLE, "connector style"},
                {IDS_OVERWRITE, "Overwrite"},
                {IDS_ERR_END_OF_LINE, "Premature End of Line"},
                {IDS_ERR_BAD_STRING, "Invalid String"},
                {IDS_ERR_BAD_CHAR, "Invalid Character"},
                {IDS_ERR_RANGE, "Value Out of Range"},
                {IDS_ERR_VERTICES, "Too Many Vertices"},
                {IDS_ERR_BOOLEAN, "Bad Boolean Expression"},
                {IDS_ERR_KEYWORD, "Unrecognized Keyword"},
                {IDS_ERR_DUPLICATE, "Duplicate Figure Name"},
                {IDS_ERR_LOADING_LINE, "Error Loading Diagram - Line %d"},
                {IDS_ERR_UNDEFINED_SYMBOL, "Undefined symbol name"},
                {IDS_ERR_NOT_DIAGRAM, "Not a diagram file"},
                {IDS_ERR_NEWER_VERSION,
                 "The diagram was created with a newer version of this program."},
                {IDS_ERR_UNDEFINED_STYLE, "Undefined style name"},
                {IDS_ERR_NEEDS_CONVERSION, "The diagram you are trying to open requires "
                                           "a conversion before it can be loaded."},
                {IDS_ACT_SKIP_CONTAINING, "Skipping the section containing the line."},
                {IDS_ACT_SKIP_FOLLOWING, "Skipping the section following this line."},
                {IDS_ACT_IGNORE_LINE, "Ignoring this line."},
                {IDS_ACT_NOT_LOADED, "File could not be loaded."},
                {IDS_ACT_ASK_CONTINUE, "Click OK to attempt to load the file ignoring "
                                       "unrecognized\nobjects or properties."},
                {IDS_AS_IS_FACE, "<As Is>"},
                {IDS_LIB_CANNOT_OPEN, "Cannot open the symbol library %s."},
                {IDS_LIB_NAME_CONFLICT, "Unable to load '%s' from file %s.\nName conflict."},
                {IDS_LIB_CANNOT_ADD, "Unable to load '%s' from file %s."},
                {IDS_LIB_ERROR_LINE, "Unable to load symbol from %s.\nError line %d."},
                {IDS_LIB_UNRECOGNIZED, "Cannot load symbols from %s\nUnrecognized file"},
                {IDS_LIB_NEWER_VERSION, "Cannot load symbols from %s\nRequires newer version"},
                {IDS_LIB_BUILT_IN, "Built-in"},
            });
        });
}

const char* FileString(UINT id)
{
    // Registering before the lookup frees callers from any set-up order; after the first time this
    // costs little more than a check of the flag.
    RegisterFileStrings();
    const char* text = LoadStringText(id);
    // A null from the table becomes an empty text, so callers can hand the result to string
    // functions without a test.
    return text ? text : "";
}
