// The program folders, each ending in '/': the program's own folder and
// under it Template (with Variants inside), Samples, Symbols and Clipart.
// When the System "SharedFolder" setting is set, it is the base of the
// Template, Samples, Symbols and Clipart folders instead.
#pragma once

#include "platform/base/cstring.h"

CString GetTemplateFolder();
CString GetVariantsFolder();
CString GetSamplesFolder();
CString GetSymbolsFolder();
CString GetClipartFolder();
