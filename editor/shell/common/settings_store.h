// The settings store: fills the program-wide settings record from the
// application profile at start-up (CfgLoadAll, with the load rules that keep
// each value in its range) and writes every value back (CfgWriteAll in its
// fixed order, CfgSaveAll telling the user when that fails). Toolbar layouts
// are kept in the same profile as a count followed by the command ids.
#pragma once

#include "editor/model/common/zarn_settings.h"
#include "editor/shell/common/app_profile.h"
#include "platform/base/geometry.h"

// The stored placement of the main window (its show command is not stored)
// and the shell's own System values.
struct CZarnPlacement
{
    int Length = 0;
    int Flags = 0;
    int ShowCmd = 0;
    POINT MinPosition = {0, 0};
    POINT MaxPosition = {0, 0};
    RECT NormalPosition = {0, 0, 0, 0};
};

// The program-wide placement record, filled and written with the settings.
CZarnPlacement& ZarnPlacement();
// System "SharedFolder": when set, the base of the Template, Samples,
// Symbols and Clipart folders instead of the program folder. Read only.
CString& ZarnSharedFolder();

// The profile's "iMeasure" of the locale: 0 when the locale measures in
// metric units (LC_MEASUREMENT), 1 when in US units.
int LocaleMeasureSetting();

// Reads every key (into the settings record and the placement) with its
// default and applies the load rules; nIMeasure is the "iMeasure" value that
// decides the Metric default (0 metric).
void CfgLoadAll(const CAppProfile& profile, CZarnSettings& cfg, CZarnPlacement& placement,
                int nIMeasure);
// The program-wide records with the locale's measurement setting.
void CfgLoadAll(const CAppProfile& profile);
// Writes every key, section by section; stops at the first failing write
// and returns FALSE.
BOOL CfgWriteAll(CAppProfile& profile, CZarnSettings& cfg, const CZarnPlacement& placement);
// CfgWriteAll of the program-wide records, and message 470 "Configuration
// save failed." when it fails.
BOOL CfgSaveAll(CAppProfile& profile);
BOOL CfgSaveAll(CAppProfile& profile, CZarnSettings& cfg, const CZarnPlacement& placement);

// The stored layout of a toolbar ("Options", "Toolbar_<id>"): the count and
// the ids, each after one blank; trailing ids are dropped until the text is
// shorter than 260 characters.
BOOL WriteToolbarLayout(CAppProfile& profile, UINT nToolbarId, const int* pIds, int nCount);
// At most nMax ids (100 when larger) into pIds; TRUE when a count above 0
// was read. A text with fewer ids than its count yields the ids found.
BOOL ReadToolbarLayout(const CAppProfile& profile, UINT nToolbarId, int* pIds, int& nCount,
                       int nMax = 100);

// String ids of the settings store.
constexpr UINT IDS_CONFIG_SAVE_FAILED = 470;
void RegisterSettingsStrings();
