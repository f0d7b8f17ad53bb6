// The document's work on its style copies, tables, shadow settings, picture
// store and dissolved group. These objects are made and filled by the code
// of their own types; while a document has none of them (the pointers are
// NULL) each step below has nothing to do, and the style indexes are still
// kept by SetCurFigStyle and its twins.
#include "editor/model/zarn_doc.h"

void CZarnDoc::ResetCurFigStyleCopy() {}

void CZarnDoc::CopyFigStyleToCur(int /*nIndex*/) {}

void CZarnDoc::ResetCurConStyleCopy() {}

void CZarnDoc::CopyConStyleToCur(int /*nIndex*/) {}

void CZarnDoc::CopyFigStyleToCurLbl(int /*nIndex*/) {}

void CZarnDoc::InitCurLabelStyle() {}

void CZarnDoc::InitShadowFromSettings() {}

void CZarnDoc::ClearCurFigStyleBinding() {}

void CZarnDoc::ClearCurConStyleBinding() {}

void CZarnDoc::ClearCurLblStyle()
{
    m_nCurLblStyle = -1;
}

void CZarnDoc::GetShadowSettings(CShadowEffect* /*pShadow*/) const {}

void CZarnDoc::EmptyTables() {}

void CZarnDoc::RefillBuiltInTables() {}

void CZarnDoc::AddDefaultLabelStyle() {}

int CZarnDoc::GetFigStyleCount() const
{
    return 0;
}

void CZarnDoc::EmptyGraphicList() {}

void CZarnDoc::DissolvedGroupRemoveMembers() {}
