// The diagram loader's access to the document: settings, tables and counters.
#include "editor/files/diagram_load_obj.h"

// Nothing here touches the loader's state or reads its arguments: the reference comes back
// default-constructed, the name lookups answer -1, which is no valid index, and the symbol count
// is 0.
GlobalRef CDiagramLoadObj::GetGlobalRef(GlobalId) { return GlobalRef(); }

void CDiagramLoadObj::OnGlobalRead(GlobalId) {}

void CDiagramLoadObj::ResetSettingsForVersion(double) {}

int CDiagramLoadObj::FindFigSymbolName(const char*) { return -1; }

int CDiagramLoadObj::FindEndSymbolName(const char*) { return -1; }

int CDiagramLoadObj::GetDefaultEndSymbolCount() { return 0; }

int CDiagramLoadObj::FindFigStyleName(const char*) { return -1; }

int CDiagramLoadObj::FindConStyleName(const char*) { return -1; }
