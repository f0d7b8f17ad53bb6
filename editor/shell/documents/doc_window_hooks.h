// What the document manager asks of the windows (file dialogs, message
// boxes, document windows, the active view, the browser), answered by the
// main frame and the toolkit.
#pragma once

#include "editor/shell/documents/zarn_doc_manager.h"

CDocWindowHooks MakeDocWindowHooks();
