// The variants of a diagram template: small diagram files in the Variants
// folder (extension "ZRV") that restyle the template's figure and connector
// styles by name. A variant file is titled after its template, then a final
// parenthesised part "(group=variant,number)" or, for the group's default,
// "(group=variant,number,default)". A set holds up to three groups of up to
// 200 variants each, the choice of each group (remembered per template and
// group in the profile's "Variants" section) and applies the chosen
// variants to a new document.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/global_memory.h"
#include "platform/base/win_types.h"

class CAppProfile;
class CZarnDoc;

// Reads a variant file name (folder and extension are dropped). The group,
// the variant name, its 0-based index and whether it is the group's default;
// FALSE when the title has no well-formed final "(group=name,number)" part.
BOOL ParseVariantName(const char* pszFileName, CString& strGroup, CString& strName, int& nIndex,
                      BOOL& bDefault);
// Whether the variant file title belongs to the template title: the text
// before its final parenthesised part, trimmed, is the template's title
// (case ignored), so that "Network"'s variants are not "Net"'s.
BOOL IsVariantOfTemplate(const char* pszFileTitle, const char* pszTemplateTitle);

class CVariantGroup
{
public:
    static constexpr int kMaxVariants = 200;

    CVariantGroup() = default;
    ~CVariantGroup();
    // Copies name, count, both indexes and the entries below the count; the
    // pictures are copied, so that each group frees only its own.
    CVariantGroup& operator=(const CVariantGroup& other);
    CVariantGroup(const CVariantGroup& other) { *this = other; }

    // The file name (no folder) of the variant; empty outside 0 .. count-1.
    CString GetFileName(int nIndex) const;
    // The preview picture (a packed DIB) of the variant, read from the file
    // in the folder on first use; NULL when none or outside 0 .. count-1.
    HGLOBAL GetPreview(int nIndex, const char* pszFolder);
    void FreePreviews();

    CString m_strName; // empty: the slot is unused
    int m_nCount = 0;
    int m_nDefault = 0;
    int m_nChosen = 0;
    CString m_strVariants[kMaxVariants];
    CString m_strFiles[kMaxVariants];
    HGLOBAL m_hPreviews[kMaxVariants] = {};
};

class CVariantSet
{
public:
    static constexpr int kMaxGroups = 3;

    // The variants are looked for in the folder (ending in a separator);
    // NULL: the program's Variants folder.
    explicit CVariantSet(const char* pszFolder = nullptr);

    // Reads the variants of the template at the path, of one group only
    // when a filter is given. Files are taken in the order of their names.
    void Load(const char* pszTemplatePath, const char* pszGroupFilter = nullptr);
    // The chosen index of each group under "Variants", "<template> <group>".
    void SaveChoices(CAppProfile& profile) const;
    // Reads them back; a group without a stored choice takes its default.
    void LoadChoices(const CAppProfile& profile);
    // Restyles the document with the chosen variant of each group, then
    // gives the figures and styles the document's own text margins again.
    void ApplyToDocument(CZarnDoc& doc) const;

    const CString& GetFolder() const { return m_strFolder; }

    CString m_strTemplate;
    int m_nGroups = 0;
    CVariantGroup m_groups[kMaxGroups];
    int m_nFlags = 0;

private:
    CString m_strFolder;
};

// What File New does with the variants of the template a new document was
// made from while the choosing wizard is not there: each group's remembered
// choice, or its default, is applied. TRUE (nothing is cancelled).
BOOL ApplyRememberedVariants(CZarnDoc& doc, const char* pszTemplatePath,
                             const CAppProfile& profile);
