// A connector style: the connector attribute record, the automatic label
// and the fragment creation settings of new connectors.
#pragma once

#include "editor/model/attributes/con_attribs.h"
#include "editor/model/styles/style.h"

class CConStyle : public CStyle
{
public:
    CConStyle() = default;
    ~CConStyle() override = default;
    CConStyle(const CConStyle&) = delete;
    CConStyle& operator=(const CConStyle&) = delete;

    void Reset();
    void Assign(const CConStyle& o);

    BOOL m_bAutoLabel = 0;
    CString m_strAutoLabelText;
    int32_t m_nAutoLabelPosition = 1;
    BOOL m_bFragmentCreation = 0;
    int32_t m_nFragmentLength = 0;
    int32_t m_nFragmentAngle = 90;
    int32_t m_nKeyCount = 0;
    BYTE m_keys[kMaxKeys] = {};
    CConAttribs m_attribs;

protected:
    int LookupUmlKind() const override;
};
