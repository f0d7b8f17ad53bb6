// What the file reader needs of the user interface while it loads: the
// ILoadWarningUI of the editor's services record (zarn_services.h). The shell
// installs the real implementation; tests install a recorder. Without one,
// the reader writes each message to the standard error stream and answers as a
// cautious user would: go on past an ignorable line, but do not attempt to
// read a file of a newer version.
#pragma once

#include "editor/model/common/zarn_services.h"

// The installed interface, or the logging default.
ILoadWarningUI& GetLoadWarningUI();
