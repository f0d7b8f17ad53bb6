// The editor's program-wide settings: one record of plain values named by
// their profile keys, holding the defaults until the shell's settings store
// fills it from the profile at start-up and writes it back later. Documents
// copy the values marked "document default" when they are initialised and
// keep their own copies afterwards.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

struct CZarnSettings
{
    // System
    float ScreenHeight = 9.0f;
    int CropMarks = 1;
    CString OpenDir;
    CString SaveAsDir;
    CString LinkDir;
    int First = 1;

    // Palette (document default)
    COLORREF Color[16] = {
        RGB(255, 255, 255), RGB(192, 192, 192), RGB(130, 130, 130), RGB(0, 0, 0),
        RGB(0, 255, 255),   RGB(0, 0, 255),     RGB(0, 0, 160),     RGB(128, 0, 128),
        RGB(255, 128, 0),   RGB(255, 0, 0),     RGB(128, 0, 64),    RGB(128, 64, 0),
        RGB(0, 255, 0),     RGB(0, 128, 0),     RGB(128, 128, 255), RGB(255, 255, 0)};

    // Options
    int SelectMode = 0;
    int Metric = 0;
    int GridX = 32, GridY = 32;  // document default
    int SnapX = 32, SnapY = 32;  // document default
    int RoundedRadius = 16;      // document default ("CornerRadius")
    int EnableConPts = 1;        // document default
    int AttachMode = 1;          // document default
    int ConnectorJogs = 1;       // document default
    int ConnectorJogRadius = 18; // document default
    int JunctionDots = 0;        // document default
    int EnableOldBranchLabels = 0;
    int OversizeTextRect = 1; // document default
    int ShowRulers = 1;
    int ShowConnectionPoints = 1;
    int ShowStatusBar = 1;
    int ShowConnectionGuides = 0;
    int ShowPropertyBar = 1;
    int ShowStdToolBar = 1;
    int ShowPage = 1;
    int CollapsedStyleBar = 0;
    int AutoOpen = 1;
    int ShowGrid = 1; // document default
    int ShowGridAsDots = 1;
    int AlignToGrid = 1;       // document default
    int AlignToGridConPts = 0; // document default
    int RemindStyles = 1;
    int WarnNoUndoScale = 1;
    int WarnOutsideMargins = 1;
    int AutoEditOnCreate = 0;
    int Zoom[6] = {25, 50, 80, 100, 150, 200};
    int ExpType = 3;
    int ImpType = 0;
    CString ExpDir;
    CString ImpDir;
    int ExpPct = 100;
    int ExpAntialias = 1;
    int ExpTransp = 0;
    COLORREF PageColor = RGB(255, 255, 255);
    COLORREF OffPageColor = RGB(204, 252, 252);
    COLORREF MarginsColor = RGB(128, 128, 128);
    COLORREF GridColor = RGB(192, 192, 192);
    COLORREF HandleColor = RGB(255, 0, 0);
    COLORREF ReshapeHandleColor = RGB(255, 255, 0);
    COLORREF ConPtColor = RGB(252, 148, 4);
    int AutoLabelDecision = 0;
    int AutoLabelOnCreate = 1;
    CString AutoLabelDecisionTxt = "\\sect y\\sect n";
    int SnapToConLblSlots = 1;
    int SnapToFlwLblSlots = 1;
    int SnapToLatLblSlots = 1;
    int SnapToFlows = 1;
    int SnapToFigLblPrimarySlotOnly = 1;
    int SnapToFigLblSlots = 0;
    int FigLblPrimarySector = 8; // document default
    int PreviewSave = 1;
    int ClipEachObject = 0;
    int ConPointMarks = 0; // document default
    int ScaleImport = 100;
    int HandleSize = 7;
    CString HtmlExtension;
    CString HtmlFolder;
    int HtmlScale = 100;
    int HtmlQuality = 85;
    int HtmlColorBits = 24;
    int HtmlInclDiagrams = 1;
    int HtmlInclDocs = 0;
    int HtmlInclURLs = 1;
    COLORREF BitmapBackgroundColor = RGB(255, 255, 255);
    int AutoStyleButtons = 1;
    int ShowStyleBarCombos = 1;
    int HTMLGraphicFormat = 4;

    // Preferences
    int FullPathCaptions = 0;
    int UseWizard = 1;
    int LimitedWorkspace = 1;
    int AutoDeleteOrphanCons = 1;
    int UndoableNavigation = 1;
    COLORREF ShadowColor = RGB(0, 0, 0); // document default
    int ShadowX = 8, ShadowY = 8;        // document default
    int ShadowBlurRadius = 4;            // document default
    int ShadowOpacity = 153;             // document default
    int SelectAfterFigureCreate = 0;
    int SelectAfterConnectorCreate = 0;
    int DoubleClickEditsText = 0;
    int AutoSave = 0;
    int AutoBackup = 0;
    int AutoSaveMinutes = 10;
    int LastEndLen = 36;       // document default
    CString LastEnd = "block"; // document default
    int NonRectBounds = 1;
    int ImportTranspEdges = 1;
    int ImportCleanBackground = 1;
    int SmartDefaults = 1;
    int ShiftToSlide = 0;
    int SmartGrowth = 1;
    int ResizeByStretching = 1;
    int ExportWholeLines = 0;
    int RelativeLinks = 1;
    int PromptForApplyToGroups = 1;
    int ApplyToGroups = 0;
    int FullColorIcons = 1;
    int NoSplash = 0;
    int DisplayQuality = 1;
};

// The one program-wide record. Code on the user-interface thread reads it;
// the settings store fills it at start-up and tests set what they need.
CZarnSettings& ZarnSettings();
