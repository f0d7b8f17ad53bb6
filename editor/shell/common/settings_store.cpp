/*
 * Moves the program's settings and window placement between memory and a CAppProfile. The short
 * forms of CfgLoadAll and CfgSaveAll pass the program's shared objects to the long forms, which do
 * the work on whatever objects they are given. Loading supplies a default with each read, so an
 * empty profile still gives usable settings, and several values are checked or replaced on the way
 * in. Saving goes through CWriter, which stops writing at the first failure; CfgSaveAll then shows
 * a warning. Toolbar layouts are kept apart from this, as one text value per toolbar in the
 * Options section.
 */
#include "editor/shell/common/settings_store.h"

#include "editor/model/common/diag_log.h"
#include "editor/model/common/general_utils.h"
#include "platform/base/string_table.h"
#include "platform/ui/messages/msgbox_types.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <locale.h>
#include <mutex>
#include <string>

// Loading and saving share these names, and they are sub-keys of the stored profile: a changed
// name would leave values already saved under the old one unread.
static const char kPlacement[] = "Placement";
static const char kSystem[] = "System";
static const char kPalette[] = "Palette";
static const char kOptions[] = "Options";
static const char kPreferences[] = "Preferences";

// Must run before the failure message is shown, since the box finds its text by id; CfgSaveAll
// calls it just ahead of that.
void RegisterSettingsStrings()
{
    static std::once_flag once;
    std::call_once(once,
                   [] { RegisterString(IDS_CONFIG_SAVE_FAILED, "Configuration save failed."); });
}

// Returns 1 for US customary units and 0 for metric. CfgLoadAll uses the result to choose the
// default of Metric, and through it the default grid spacing.
int LocaleMeasureSetting()
{
    // The locale the user chose for measurement, without touching the
    // process's own locale.
    locale_t loc = newlocale(LC_MEASUREMENT_MASK, "", (locale_t)0);
    // The first call fails when the environment names a locale that is not installed, so the "C"
    // locale is tried next. If that fails too, the answer is 0, metric.
    if (loc == (locale_t)0) loc = newlocale(LC_MEASUREMENT_MASK, "C", (locale_t)0);
    if (loc == (locale_t)0) return 0;
    const char* m = nl_langinfo_l(_NL_MEASUREMENT_MEASUREMENT, loc);
    // The item is a single byte holding the number 2, not the character '2'. It belongs to the
    // locale object, so it has to be read before freelocale.
    int result = (m && m[0] == 2) ? 1 : 0;
    freelocale(loc);
    return result;
}

CZarnPlacement& ZarnPlacement()
{
    static CZarnPlacement placement;
    return placement;
}

// Empty until CfgLoadAll has read it. The functions in program_folders.cpp look here at each call,
// so paths asked for before loading are built on the program's folder.
CString& ZarnSharedFolder()
{
    static CString folder;
    return folder;
}

void CfgLoadAll(const CAppProfile& profile)
{
    CfgLoadAll(profile, ZarnSettings(), ZarnPlacement(), LocaleMeasureSetting());
}

// Fills cfg and pl from the profile. nIMeasure takes the form LocaleMeasureSetting returns, 0 for
// metric, and matters only while no Metric value is stored. The order counts in places: Metric
// must be known before the spacings are read.
void CfgLoadAll(const CAppProfile& p, CZarnSettings& cfg, CZarnPlacement& pl, int nIMeasure)
{
    DiagLog("STAT  CfgLoadAll()\n");
    // The cast back to int restores negative numbers: a Left of -8 leaves GetProfileInt as
    // 4294967288 and becomes -8 again, as a window on a screen to the left of the main one needs.
    auto geti = [&p](const char* section, const char* key, int def)
    { return (int)p.GetProfileInt(section, key, def); };

    pl.NormalPosition.left = geti(kPlacement, "Left", 0);
    pl.NormalPosition.top = geti(kPlacement, "Top", 0);
    pl.NormalPosition.right = geti(kPlacement, "Right", 0);
    pl.NormalPosition.bottom = geti(kPlacement, "Bottom", 0);
    pl.Length = geti(kPlacement, "Length", 0);
    pl.Flags = geti(kPlacement, "Flags", 0);
    pl.MinPosition.x = geti(kPlacement, "MinimizedX", 0);
    pl.MinPosition.y = geti(kPlacement, "MinimizedY", 0);
    pl.MaxPosition.x = geti(kPlacement, "MaximizedX", 0);
    pl.MaxPosition.y = geti(kPlacement, "MaximizedY", 0);
    // ShowCmd is not read from the profile. A value the caller has already set is kept, and only
    // zero is replaced.
    if (pl.ShowCmd == 0) pl.ShowCmd = 1;

    cfg.ScreenHeight = p.GetProfileFloat(kSystem, "ScreenHeight", 9.0f);
    // Written as a negated range so that a NaN is caught as well: each comparison with it is
    // false, the whole test is then true, and 9 is used. A stored 60 also becomes 9, while 2 and
    // 50 themselves are accepted.
    if (!(cfg.ScreenHeight >= 2.0f && cfg.ScreenHeight <= 50.0f)) cfg.ScreenHeight = 9.0f;
    cfg.CropMarks = geti(kSystem, "CropMarks", 1);
    cfg.OpenDir = p.GetProfileString(kSystem, "OpenDir");
    cfg.SaveAsDir = p.GetProfileString(kSystem, "SaveAsDir");
    cfg.LinkDir = p.GetProfileString(kSystem, "LinkDir");
    // Reads as 1 until a save has stored 0; CfgWriteAll writes that 0 whatever cfg.First holds, so
    // the field keeps its value for the rest of the run.
    cfg.First = geti(kSystem, "First", 1);
    // Goes to the program's shared folder setting even when the caller passes its own cfg and pl.
    ZarnSharedFolder() = p.GetProfileString(kSystem, "SharedFolder");

    // A fresh object supplies the palette and zoom defaults, because cfg may already hold changed
    // values and would pass those off as defaults.
    const CZarnSettings defaults;
    for (int i = 0; i < 16; ++i)
    {
        char key[16];
        // Keys count from 1 and the array from 0: Color[0] is "Color1" and Color[15] is "Color16".
        // CfgWriteAll builds its keys the same way, and the two must stay in step.
        std::snprintf(key, sizeof key, "Color%d", i + 1);
        cfg.Color[i] = p.GetProfileColor(kPalette, key, defaults.Color[i]);
    }

    cfg.SelectMode = geti(kOptions, "SelectMode", 0);
    if (cfg.SelectMode != 0 && cfg.SelectMode != 1) cfg.SelectMode = 0;
    // A stored choice wins over the locale. The default spacing follows the resulting unit, 50 for
    // metric and 32 otherwise.
    cfg.Metric = geti(kOptions, "Metric", nIMeasure == 0 ? 1 : 0);
    const int spacing = cfg.Metric ? 50 : 32;
    auto getSpacing = [&](const char* key)
    {
        // A spacing outside 8 to 2560 is replaced, not clamped to the nearest limit: in metric, 5
        // and 3000 both give 50, while 8 and 2560 stay as they are.
        int v = geti(kOptions, key, spacing);
        return (v < 8 || v > 2560) ? spacing : v;
    };
    cfg.GridX = getSpacing("GridX");
    cfg.GridY = getSpacing("GridY");
    cfg.SnapX = getSpacing("SnapX");
    cfg.SnapY = getSpacing("SnapY");
    cfg.RoundedRadius = geti(kOptions, "RoundedRadius", 16);
    cfg.EnableConPts = geti(kOptions, "EnableConPts", 1);
    cfg.AttachMode = geti(kOptions, "AttachMode", 1);
    // A stored 2 is taken as 1; other numbers pass through.
    if (cfg.AttachMode == 2) cfg.AttachMode = 1;
    cfg.ConnectorJogs = geti(kOptions, "ConnectorJogs", 1);
    cfg.ConnectorJogRadius = geti(kOptions, "ConnectorJogRadius", 18);
    cfg.JunctionDots = geti(kOptions, "JunctionDots", 0);
    cfg.EnableOldBranchLabels = geti(kOptions, "EnableOldBranchLabels", 0);
    cfg.OversizeTextRect = geti(kOptions, "OversizeTextRect", 1);
    cfg.ShowRulers = geti(kOptions, "ShowRulers", 1);
    cfg.ShowConnectionPoints = geti(kOptions, "ShowConnectionPoints", 1);
    cfg.ShowStatusBar = geti(kOptions, "ShowStatusBar", 1);
    cfg.ShowConnectionGuides = geti(kOptions, "ShowConnectionGuides", 0);
    cfg.ShowPropertyBar = geti(kOptions, "ShowPropertyBar", 1);
    cfg.ShowStdToolBar = geti(kOptions, "ShowStdToolBar", 1);
    cfg.ShowPage = geti(kOptions, "ShowPage", 1);
    cfg.CollapsedStyleBar = geti(kOptions, "CollapsedStyleBar", 0);
    cfg.AutoOpen = geti(kOptions, "AutoOpen", 1);
    cfg.ShowGrid = geti(kOptions, "ShowGrid", 1);
    cfg.ShowGridAsDots = geti(kOptions, "ShowGridAsDots", 1);
    cfg.AlignToGrid = geti(kOptions, "AlignToGrid", 1);
    cfg.AlignToGridConPts = geti(kOptions, "AlignToGridConPts", 0);
    cfg.RemindStyles = geti(kOptions, "RemindStyles", 1);
    cfg.WarnNoUndoScale = geti(kOptions, "WarnNoUndoScale", 1);
    cfg.WarnOutsideMargins = geti(kOptions, "WarnOutsideMargins", 1);
    cfg.AutoEditOnCreate = geti(kOptions, "AutoEditOnCreate", 0);
    for (int i = 0; i < 6; ++i)
    {
        char key[16];
        std::snprintf(key, sizeof key, "Zoom%d", i + 1);
        cfg.Zoom[i] = geti(kOptions, key, defaults.Zoom[i]);
    }
    cfg.ExpPct = geti(kOptions, "ExpPct", 100);
    cfg.ExpAntialias = geti(kOptions, "ExpAntialias", 1);
    cfg.ExpTransp = geti(kOptions, "ExpTransp", 0);
    // Colours are stored as "r,g,b" text, and each carries its own default, so one malformed entry
    // falls back alone and does not disturb its neighbours.
    cfg.PageColor = p.GetProfileColor(kOptions, "PageColor", RGB(255, 255, 255));
    cfg.OffPageColor = p.GetProfileColor(kOptions, "OffPageColor", RGB(204, 252, 252));
    cfg.MarginsColor = p.GetProfileColor(kOptions, "MarginsColor", RGB(128, 128, 128));
    cfg.GridColor = p.GetProfileColor(kOptions, "GridColor", RGB(192, 192, 192));
    cfg.HandleColor = p.GetProfileColor(kOptions, "HandleColor", RGB(255, 0, 0));
    cfg.ReshapeHandleColor = p.GetProfileColor(kOptions, "ReshapeHandleColor", RGB(255, 255, 0));
    cfg.ConPtColor = p.GetProfileColor(kOptions, "ConPtColor", RGB(252, 148, 4));
    cfg.AutoLabelDecision = geti(kOptions, "AutoLabelDecision", 0);
    cfg.AutoLabelOnCreate = geti(kOptions, "AutoLabelOnCreate", 1);
    cfg.AutoLabelDecisionTxt =
        p.GetProfileString(kOptions, "AutoLabelDecisionTxt", "\\sect y\\sect n");
    // The default given to the read covers a missing value; this test covers one that is stored
    // but empty.
    if (cfg.AutoLabelDecisionTxt.IsEmpty())
        cfg.AutoLabelDecisionTxt = "\\sect y\\sect n";
    else
    {
        const int len = cfg.AutoLabelDecisionTxt.GetLength();
        const char* txt = cfg.AutoLabelDecisionTxt;
        // Adds a blank when the text ends in a bare "\sect": the 12 characters of "\sect y\sect"
        // become 13. The length test keeps the pointer inside the string, and it also leaves the
        // five characters of "\sect" standing alone untouched. txt is not used after the append,
        // which may move the buffer.
        if (len >= 6 && std::strcmp(txt + len - 5, "\\sect") == 0) cfg.AutoLabelDecisionTxt += " ";
    }
    cfg.SnapToConLblSlots = geti(kOptions, "SnapToConLblSlots", 1);
    cfg.SnapToFlwLblSlots = geti(kOptions, "SnapToFlwLblSlots", 1);
    cfg.SnapToLatLblSlots = geti(kOptions, "SnapToLatLblSlots", 1);
    cfg.SnapToFlows = geti(kOptions, "SnapToFlows", 1);
    cfg.SnapToFigLblPrimarySlotOnly = geti(kOptions, "SnapToFigLblPrimarySlotOnly", 1);
    // In both values 2 means that no choice is stored. SnapToFigLblSlots decides when it holds
    // anything else; otherwise AutoStapleLabels does, and 0 is used when neither has a choice.
    // With only AutoStapleLabels = 1 stored the result is 1, and with SnapToFigLblSlots = 0 it is
    // 0 whatever the other says.
    const int autoStaple = geti(kOptions, "AutoStapleLabels", 2);
    cfg.SnapToFigLblSlots = geti(kOptions, "SnapToFigLblSlots", 2);
    if (cfg.SnapToFigLblSlots == 2) cfg.SnapToFigLblSlots = autoStaple != 2 ? autoStaple : 0;
    cfg.FigLblPrimarySector = geti(kOptions, "FigLblPrimarySector", 8);
    cfg.PreviewSave = geti(kOptions, "PreviewSave", 1);
    cfg.ConPointMarks = geti(kOptions, "ConPointMarks", 0);
    cfg.ScaleImport = geti(kOptions, "ScaleImport", 100);
    cfg.HandleSize = geti(kOptions, "HandleSize", 7);
    // Sizes must be odd and at least 3. A stored 8 or 1 becomes 7, while 3 and 9 are kept.
    if (cfg.HandleSize < 3 || cfg.HandleSize % 2 == 0) cfg.HandleSize = 7;
    cfg.HtmlExtension = p.GetProfileString(kOptions, "HtmlExtension");
    cfg.HtmlFolder = p.GetProfileString(kOptions, "HtmlFolder");
    cfg.HtmlScale = geti(kOptions, "HtmlScale", 100);
    cfg.HtmlQuality = geti(kOptions, "HtmlQuality", 85);
    cfg.HtmlColorBits = geti(kOptions, "HtmlColorBits", 24);
    cfg.HtmlInclDiagrams = geti(kOptions, "HtmlInclDiagrams", 1);
    cfg.HtmlInclDocs = geti(kOptions, "HtmlInclDocs", 0);
    cfg.HtmlInclURLs = geti(kOptions, "HtmlInclURLs", 1);
    cfg.BitmapBackgroundColor =
        p.GetProfileColor(kOptions, "BitmapBackgroundColor", RGB(255, 255, 255));
    cfg.AutoStyleButtons = geti(kOptions, "AutoStyleButtons", 1);
    cfg.ShowStyleBarCombos = geti(kOptions, "ShowStyleBarCombos", 1);
    cfg.HTMLGraphicFormat = geti(kOptions, "HTMLGraphicFormat", 4);
    // Kept for this run only: the export type starts at 3 and copying puts
    // the selection on the clipboard as one object.
    cfg.ExpType = 3;
    cfg.ClipEachObject = 0;

    cfg.FullPathCaptions = geti(kPreferences, "FullPathCaptions", 0);
    cfg.UseWizard = geti(kPreferences, "UseWizard", 1);
    cfg.LimitedWorkspace = geti(kPreferences, "LimitedWorkspace", 1);
    cfg.AutoDeleteOrphanCons = geti(kPreferences, "AutoDeleteOrphanCons", 1);
    cfg.UndoableNavigation = geti(kPreferences, "UndoableNavigation", 1);
    // The default drop shadow starts from its defaults before its keys are read.
    cfg.ShadowColor = p.GetProfileColor(kPreferences, "ShadowColor", RGB(0, 0, 0));
    cfg.ShadowX = geti(kPreferences, "ShadowX", 8);
    cfg.ShadowY = geti(kPreferences, "ShadowY", 8);
    cfg.ShadowBlurRadius = geti(kPreferences, "ShadowBlurRadius", 4);
    cfg.ShadowOpacity = geti(kPreferences, "ShadowOpacity", 153);
    cfg.SelectAfterFigureCreate = geti(kPreferences, "SelectAfterFigureCreate", 0);
    cfg.SelectAfterConnectorCreate = geti(kPreferences, "SelectAfterConnectorCreate", 0);
    cfg.DoubleClickEditsText = geti(kPreferences, "DoubleClickEditsText", 0);
    cfg.AutoSave = geti(kPreferences, "AutoSave", 0);
    cfg.AutoBackup = geti(kPreferences, "AutoBackup", 0);
    cfg.AutoSaveMinutes = geti(kPreferences, "AutoSaveMinutes", 10);
    cfg.LastEndLen = geti(kPreferences, "LastEndLen", 36);
    // "block" is used when the value is missing or cannot be read; unlike AutoLabelDecisionTxt,
    // the result is not tested for being empty.
    cfg.LastEnd = p.GetProfileString(kPreferences, "LastEnd", "block");
    cfg.NonRectBounds = geti(kPreferences, "NonRectBounds", 1);
    cfg.ImportTranspEdges = geti(kPreferences, "ImportTranspEdges", 1);
    cfg.ImportCleanBackground = geti(kPreferences, "ImportCleanBackground", 1);
    cfg.SmartDefaults = geti(kPreferences, "SmartDefaults", 1);
    cfg.ShiftToSlide = geti(kPreferences, "ShiftToSlide", 0);
    cfg.SmartGrowth = geti(kPreferences, "SmartGrowth", 1);
    cfg.ResizeByStretching = geti(kPreferences, "ResizeByStretching", 1);
    cfg.ExportWholeLines = geti(kPreferences, "ExportWholeLines", 0);
    cfg.RelativeLinks = geti(kPreferences, "RelativeLinks", 1);
    cfg.PromptForApplyToGroups = geti(kPreferences, "PromptForApplyToGroups", 1);
    cfg.ApplyToGroups = geti(kPreferences, "ApplyToGroups", 0);
    cfg.FullColorIcons = geti(kPreferences, "FullColorIcons", 1);
    cfg.NoSplash = geti(kPreferences, "NoSplash", 0);
    cfg.DisplayQuality = geti(kPreferences, "DisplayQuality", 1);

    if (cfg.ScreenHeight == 0.0f) cfg.ScreenHeight = 9.0f;
}

namespace
{
// Runs the writes in order and remembers whether one failed; once one has
// failed the rest are skipped.
class CWriter
{
public:
    // Keeps a reference, so the profile must outlive the writer.
    explicit CWriter(CAppProfile& profile) : m_p(profile) {}
    // Stores the pointer and not a copy, so the name must stay valid while writes follow. It
    // applies until the next call, which is why each group of writes in CfgWriteAll starts with
    // one.
    void Section(const char* section) { m_section = section; }
    void Int(const char* key, int v)
    {
        // m_ok can go from TRUE to FALSE but not back, because a failed writer makes no further
        // calls that could set it again.
        if (m_ok) m_ok = m_p.WriteProfileInt(m_section, key, v);
    }
    void Str(const char* key, const char* v)
    {
        if (m_ok) m_ok = m_p.WriteProfileString(m_section, key, v);
    }
    void Color(const char* key, COLORREF v)
    {
        if (m_ok) m_ok = m_p.WriteProfileColor(m_section, key, v);
    }
    void Float(const char* key, float v)
    {
        if (m_ok) m_ok = m_p.WriteProfileFloat(m_section, key, v);
    }
    BOOL Ok() const { return m_ok; }

private:
    CAppProfile& m_p;
    const char* m_section = "";
    BOOL m_ok = TRUE;
};
} // namespace

// Returns FALSE when a write failed. Values written before the failure stay in the profile, so it
// may then hold a mixture of new and old settings. cfg is not const because one field may be
// changed on the way.
BOOL CfgWriteAll(CAppProfile& profile, CZarnSettings& cfg, const CZarnPlacement& pl)
{
    CWriter w(profile);
    w.Section(kPlacement);
    w.Int("Left", pl.NormalPosition.left);
    w.Int("Top", pl.NormalPosition.top);
    w.Int("Right", pl.NormalPosition.right);
    w.Int("Bottom", pl.NormalPosition.bottom);
    w.Int("Length", pl.Length);
    w.Int("Flags", pl.Flags);
    w.Int("MinimizedX", pl.MinPosition.x);
    w.Int("MinimizedY", pl.MinPosition.y);
    w.Int("MaximizedX", pl.MaxPosition.x);
    w.Int("MaximizedY", pl.MaxPosition.y);

    w.Section(kSystem);
    w.Int("CropMarks", cfg.CropMarks);
    w.Float("ScreenHeight", cfg.ScreenHeight);
    w.Str("OpenDir", cfg.OpenDir);
    w.Str("SaveAsDir", cfg.SaveAsDir);
    w.Str("LinkDir", cfg.LinkDir);
    w.Int("First", 0);

    w.Section(kPalette);
    for (int i = 0; i < 16; ++i)
    {
        char key[16];
        std::snprintf(key, sizeof key, "Color%d", i + 1);
        w.Color(key, cfg.Color[i]);
    }

    w.Section(kOptions);
    w.Int("SelectMode", cfg.SelectMode);
    w.Int("Metric", cfg.Metric);
    w.Int("GridX", cfg.GridX);
    w.Int("GridY", cfg.GridY);
    w.Int("SnapX", cfg.SnapX);
    w.Int("SnapY", cfg.SnapY);
    w.Int("RoundedRadius", cfg.RoundedRadius);
    w.Int("ShowRulers", cfg.ShowRulers);
    w.Int("ShowStatusBar", cfg.ShowStatusBar);
    w.Int("ShowPropertyBar", cfg.ShowPropertyBar);
    w.Int("ShowStdToolBar", cfg.ShowStdToolBar);
    w.Int("ShowPage", cfg.ShowPage);
    w.Int("CollapsedStyleBar", cfg.CollapsedStyleBar);
    w.Int("ShowConnectionPoints", cfg.ShowConnectionPoints);
    w.Int("ShowConnectionGuides", cfg.ShowConnectionGuides);
    w.Int("AutoOpen", cfg.AutoOpen);
    w.Int("AttachMode", cfg.AttachMode);
    w.Int("ShowGrid", cfg.ShowGrid);
    w.Int("ShowGridAsDots", cfg.ShowGridAsDots);
    w.Int("AlignToGrid", cfg.AlignToGrid);
    w.Int("AlignToGridConPts", cfg.AlignToGridConPts);
    w.Int("RemindStyles", cfg.RemindStyles);
    w.Int("WarnNoUndoScale", cfg.WarnNoUndoScale);
    w.Int("WarnOutsideMargins", cfg.WarnOutsideMargins);
    w.Int("AutoEditOnCreate", cfg.AutoEditOnCreate);
    for (int i = 0; i < 6; ++i)
    {
        char key[16];
        std::snprintf(key, sizeof key, "Zoom%d", i + 1);
        w.Int(key, cfg.Zoom[i]);
    }
    w.Int("ExpType", cfg.ExpType);
    w.Int("ImpType", cfg.ImpType);
    w.Int("ExpTransp", cfg.ExpTransp);
    w.Str("ExpDir", cfg.ExpDir);
    w.Str("ImpDir", cfg.ImpDir);
    w.Int("ExpPct", cfg.ExpPct);
    w.Int("ExpAntialias", cfg.ExpAntialias);
    w.Color("PageColor", cfg.PageColor);
    w.Color("OffPageColor", cfg.OffPageColor);
    w.Color("MarginsColor", cfg.MarginsColor);
    w.Color("GridColor", cfg.GridColor);
    w.Color("HandleColor", cfg.HandleColor);
    w.Color("ReshapeHandleColor", cfg.ReshapeHandleColor);
    w.Color("ConPtColor", cfg.ConPtColor);
    w.Int("ConnectorJogs", cfg.ConnectorJogs);
    w.Int("ConnectorJogRadius", cfg.ConnectorJogRadius);
    w.Int("JunctionDots", cfg.JunctionDots);
    w.Int("SnapToConLblSlots", cfg.SnapToConLblSlots);
    w.Int("SnapToFlwLblSlots", cfg.SnapToFlwLblSlots);
    w.Int("SnapToLatLblSlots", cfg.SnapToLatLblSlots);
    w.Int("SnapToFigLblSlots", cfg.SnapToFigLblSlots);
    w.Int("SnapToFlows", cfg.SnapToFlows);
    w.Int("FigLblPrimarySector", cfg.FigLblPrimarySector);
    w.Int("SnapToFigLblPrimarySlotOnly", cfg.SnapToFigLblPrimarySlotOnly);
    w.Int("EnableOldBranchLabels", cfg.EnableOldBranchLabels);
    w.Int("OversizeTextRect", cfg.OversizeTextRect);
    // EnableOldBranchLabels has already been written above, so the change below misses this save.
    // With AutoLabelDecision 1 and EnableOldBranchLabels 0, the profile receives 1 and 0, and
    // memory then holds 1 and 1.
    w.Int("AutoLabelDecision", cfg.AutoLabelDecision);
    // Automatic decision labels need the old branch labels; the change is
    // stored with the next save.
    if (w.Ok() && cfg.AutoLabelDecision && !cfg.EnableOldBranchLabels)
        cfg.EnableOldBranchLabels = 1;
    w.Str("AutoLabelDecisionTxt", cfg.AutoLabelDecisionTxt);
    w.Int("AutoLabelOnCreate", cfg.AutoLabelOnCreate);
    w.Int("PreviewSave", cfg.PreviewSave);
    w.Int("ClipEachObject", cfg.ClipEachObject);
    w.Int("ConPointMarks", cfg.ConPointMarks);
    w.Int("ScaleImport", cfg.ScaleImport);
    if (cfg.HandleSize != 7) w.Int("HandleSize", cfg.HandleSize);
    w.Str("HtmlExtension", cfg.HtmlExtension);
    w.Str("HtmlFolder", cfg.HtmlFolder);
    w.Int("HtmlScale", cfg.HtmlScale);
    w.Int("HtmlQuality", cfg.HtmlQuality);
    w.Int("HtmlColorBits", cfg.HtmlColorBits);
    w.Int("HtmlInclDiagrams", cfg.HtmlInclDiagrams);
    w.Int("HtmlInclDocs", cfg.HtmlInclDocs);
    w.Int("HtmlInclURLs", cfg.HtmlInclURLs);
    w.Color("BitmapBackgroundColor", cfg.BitmapBackgroundColor);
    w.Int("AutoStyleButtons", cfg.AutoStyleButtons);
    w.Int("ShowStyleBarCombos", cfg.ShowStyleBarCombos);
    w.Int("HTMLGraphicFormat", cfg.HTMLGraphicFormat);

    w.Section(kPreferences);
    w.Int("FullPathCaptions", cfg.FullPathCaptions);
    w.Int("UseWizard", cfg.UseWizard);
    w.Int("LimitedWorkspace", cfg.LimitedWorkspace);
    w.Int("AutoDeleteOrphanCons", cfg.AutoDeleteOrphanCons);
    w.Int("UndoableNavigation", cfg.UndoableNavigation);
    w.Int("ShadowX", cfg.ShadowX);
    w.Int("ShadowY", cfg.ShadowY);
    w.Color("ShadowColor", cfg.ShadowColor);
    w.Int("ShadowBlurRadius", cfg.ShadowBlurRadius);
    w.Int("ShadowOpacity", cfg.ShadowOpacity);
    w.Int("SelectAfterFigureCreate", cfg.SelectAfterFigureCreate);
    w.Int("SelectAfterConnectorCreate", cfg.SelectAfterConnectorCreate);
    w.Int("DoubleClickEditsText", cfg.DoubleClickEditsText);
    w.Int("AutoSave", cfg.AutoSave);
    w.Int("AutoSaveMinutes", cfg.AutoSaveMinutes);
    w.Int("AutoBackup", cfg.AutoBackup);
    w.Int("LastEndLen", cfg.LastEndLen);
    w.Str("LastEnd", cfg.LastEnd);
    w.Int("NonRectBounds", cfg.NonRectBounds);
    w.Int("ImportTranspEdges", cfg.ImportTranspEdges);
    w.Int("ImportCleanBackground", cfg.ImportCleanBackground);
    w.Int("SmartDefaults", cfg.SmartDefaults);
    w.Int("ShiftToSlide", cfg.ShiftToSlide);
    w.Int("SmartGrowth", cfg.SmartGrowth);
    w.Int("ResizeByStretching", cfg.ResizeByStretching);
    w.Int("ExportWholeLines", cfg.ExportWholeLines);
    w.Int("RelativeLinks", cfg.RelativeLinks);
    w.Int("PromptForApplyToGroups", cfg.PromptForApplyToGroups);
    w.Int("ApplyToGroups", cfg.ApplyToGroups);
    w.Int("NoSplash", cfg.NoSplash);
    w.Int("DisplayQuality", cfg.DisplayQuality);
    return w.Ok();
}

BOOL CfgSaveAll(CAppProfile& profile)
{
    return CfgSaveAll(profile, ZarnSettings(), ZarnPlacement());
}

// The user is told of a failure here and the caller gets it as the result, so callers need not
// show a message of their own.
BOOL CfgSaveAll(CAppProfile& profile, CZarnSettings& cfg, const CZarnPlacement& placement)
{
    DiagLog("STAT  CfgSaveAll()\n");
    BOOL ok = CfgWriteAll(profile, cfg, placement);
    if (!ok)
    {
        RegisterSettingsStrings();
        FormatMessageBoxId(MB_ICONWARNING, IDS_CONFIG_SAVE_FAILED);
    }
    return ok;
}

// Toolbar 500 gives "Toolbar_500". The same function names the value for reading and for writing,
// so the two cannot drift apart.
static CString ToolbarKey(UINT nToolbarId)
{
    char key[32];
    std::snprintf(key, sizeof key, "%s_%d", "Toolbar", (int)nToolbarId);
    return CString(key);
}

// Stores the count followed by the ids, separated by single blanks: three buttons 10, 11 and 12
// become "3 10 11 12". A negative count is treated as 0 and stored as "0", which ReadToolbarLayout
// reports as no layout.
BOOL WriteToolbarLayout(CAppProfile& profile, UINT nToolbarId, const int* pIds, int nCount)
{
    if (nCount < 0) nCount = 0;
    CString text;
    for (;;)
    {
        // The text is built anew on each pass because the count at its front changes when an id is
        // dropped from the end. For 60 ids of five digits it would take 362 characters; 43 ids
        // take 260, still one too many, so 42 ids in 254 characters are stored.
        std::string s = std::to_string(nCount);
        for (int i = 0; i < nCount; ++i)
            s += " " + std::to_string(pIds[i]);
        if (s.size() < 260 || nCount == 0)
        {
            text = CString(s);
            break;
        }
        --nCount;
    }
    return profile.WriteProfileString(kOptions, ToolbarKey(nToolbarId), text);
}

// pIds needs room for nMax ids, or for 100 when nMax is larger. FALSE means that no positive count
// was found, and nCount is then 0. TRUE promises only the count: the text "3" alone returns TRUE
// with nCount 0, so callers should go by nCount.
BOOL ReadToolbarLayout(const CAppProfile& profile, UINT nToolbarId, int* pIds, int& nCount,
                       int nMax)
{
    nCount = 0;
    if (nMax > 100) nMax = 100;
    CString text = profile.GetProfileString(kOptions, ToolbarKey(nToolbarId));
    const char* p = text;
    char* end = nullptr;
    long count = std::strtol(p, &end, 10);
    if (end == p || count <= 0) return FALSE;
    if (count > nMax) count = nMax;
    p = end;
    int n = 0;
    // Each id must follow a blank, and the loop ends at the stated count or at the first thing
    // that does not fit. "3 10 11" gives two ids, and "2 10 11 12" gives 10 and 11 and ignores the
    // rest.
    while (n < count && *p == ' ')
    {
        long id = std::strtol(p + 1, &end, 10);
        // strtol leaves end at its starting point when it finds no number, as after a trailing
        // blank; without this test a 0 would be stored as an id.
        if (end == p + 1) break;
        pIds[n++] = (int)id;
        p = end;
    }
    nCount = n;
    return TRUE;
}
