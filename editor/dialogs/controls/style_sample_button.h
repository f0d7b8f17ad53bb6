// The sample of a connector style on a button face: the connector drawn
// across the face on the page colour, 20 pixels clear at each side.
#pragma once

#include "editor/dialogs/controls/image_button.h"
#include "editor/model/attributes/con_attribs.h"

class CZarnDoc;

class CStyleSampleButton : public CImageButton
{
public:
    explicit CStyleSampleButton(CZarnDoc* pDoc = nullptr);

    // Copies the record; repaints when the window exists and the record
    // differs from the one shown.
    void SetConAttribs(const CConAttribs& attribs);
    const CConAttribs& GetConAttribs() const { return m_conAttr; }
    // The client rectangle less 20 pixels at the left and at the right.
    CRect GetSampleRect() const;
    void DrawItem(const DRAWITEMSTRUCT& dis) override;

    CZarnDoc* m_pDoc = nullptr;
    CConAttribs m_conAttr;
    // Only the button face colour.
    int m_bDisabled = 0;
    // The page colour without a sample.
    int m_bNoSample = 0;

protected:
    // A click on the sample does nothing of its own.
    void OnClicked() override {}
};
