// The document's shadow settings: one shadow or glow for every figure that
// casts one. Changing them is undoable and also makes them the program's
// default for new documents.
#include "editor/model/attributes/shadow_effect.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"

void CZarnDoc::ChangeShadowSettings(const CShadowEffect* pShadow)
{
    UndoBeginStep(this, UDMAC_SETSHADOWS);
    SetShadowSettings(pShadow);
    UndoEndStep();
}

void CZarnDoc::SetShadowSettings(const CShadowEffect* pShadow)
{
    if (!pShadow || !m_pShadow || m_pShadow->IsEqual(*pShadow)) return;
    if (!UndoLog<UDOC_SHADOW>(this)) return;
    m_pShadow->Assign(*pShadow);
    CZarnSettings& cfg = ZarnSettings();
    cfg.ShadowColor = pShadow->m_crShadowColor;
    cfg.ShadowX = pShadow->m_nShadowX;
    cfg.ShadowY = pShadow->m_nShadowY;
    cfg.ShadowBlurRadius = pShadow->m_nShadowBlurRadius;
    cfg.ShadowOpacity = pShadow->m_nShadowOpacity;
    SetModifiedFlag(TRUE);
    UpdateAllViews(nullptr);
}
