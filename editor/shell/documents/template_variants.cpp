/*
 * Finds the variant files that belong to a template and applies the chosen ones to a document as
 * style references. A file title such as "Flow (Size=Big,2)" carries template, group, variant name
 * and place. CVariantSet::Load sorts matching files into groups by that title, LoadChoices picks
 * one variant per group from the profile or the default, and ApplyToDocument loads the picks.
 * ApplyRememberedVariants runs these steps in that order, which they need.
 */
#include "editor/shell/documents/template_variants.h"

#include "editor/files/loaders/loader_variants.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/shell/common/app_profile.h"
#include "editor/shell/common/program_folders.h"
#include "platform/base/global_memory.h"
#include "platform/base/paths.h"
#include "platform/ui/resources/wait_cursor.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr const char* kVariantsSection = "Variants";

// The position of the "(" that balances the title's final ")"; -1 when the
// title does not end with a balanced group that has something inside.
int FinalGroupStart(const CString& title)
{
    // Scans back from the final ")" counting nesting, so inner brackets stay part of the group: "A
    // (b(c))" gives 2, not 4. A group at position 0 is refused because no template name precedes
    // it, and "()" because it is empty.
    const int n = title.GetLength();
    if (n < 3 || title[n - 1] != ')') return -1;
    int depth = 1;
    for (int i = n - 2; i >= 0; --i)
    {
        if (title[i] == ')')
            ++depth;
        else if (title[i] == '(' && --depth == 0)
        {
            if (i == 0 || i == n - 2) return -1;
            return i;
        }
    }
    return -1;
}

CString FileTitle(const char* pszFileName)
{
    CString title;
    GetFileTitleOfPath(pszFileName, title);
    return title;
}

// Gives the copy its own memory block, so that two variant groups never free the same handle. NULL
// stays NULL.
HGLOBAL CopyBlock(HGLOBAL h)
{
    if (!h) return nullptr;
    const size_t n = GlobalSize(h);
    HGLOBAL hCopy = GlobalAlloc(GMEM_MOVEABLE, n);
    if (!hCopy) return nullptr;
    const void* pSrc = GlobalLock(h);
    void* pDst = GlobalLock(hCopy);
    if (pSrc && pDst) std::memcpy(pDst, pSrc, n);
    GlobalUnlock(hCopy);
    GlobalUnlock(h);
    return hCopy;
}

CString ChoiceKey(const CString& strTemplate, const CString& strGroup)
{
    CString key;
    key.Format("%s %s", strTemplate.GetString(), strGroup.GetString());
    return key;
}
} // namespace

// Splits the final group of the title. For "Flow (Size=Big,2)" the inner text is "Size=Big,2",
// which gives group "Size", name "Big" and index 1, since files count from 1 and slots from 0. A
// second comma after the number, as in "Size=Big,2,x", marks the default. On FALSE the group and
// name are left untouched.
BOOL ParseVariantName(const char* pszFileName, CString& strGroup, CString& strName, int& nIndex,
                      BOOL& bDefault)
{
    nIndex = -1;
    bDefault = FALSE;
    const CString title = FileTitle(pszFileName);
    const int nOpen = FinalGroupStart(title);
    if (nOpen < 0) return FALSE;
    const CString inner = title.Mid(nOpen + 1, title.GetLength() - nOpen - 2);
    const int nEquals = inner.Find('=');
    const int nComma = inner.Find(',', nEquals + 1);
    // The group comes before the "=" and is not empty; the name runs from
    // the "=" to the first "," after it.
    if (nEquals <= 0 || nComma < 0) return FALSE;
    strGroup = inner.Left(nEquals);
    strName = inner.Mid(nEquals + 1, nComma - nEquals - 1);
    CString number = inner.Mid(nComma + 1);
    const int nSecond = number.Find(',');
    if (nSecond >= 0)
    {
        bDefault = TRUE;
        number = number.Left(nSecond);
    }
    // Text that is no number reads as 0 and so becomes -1, which Load rejects.
    nIndex = std::atoi(number.GetString()) - 1;
    return TRUE;
}

// Compares what stands before the final group with the template's title, ignoring case and outer
// blanks: "flow (Size=Big,2)" belongs to "Flow". An empty template title matches nothing.
BOOL IsVariantOfTemplate(const char* pszFileTitle, const char* pszTemplateTitle)
{
    const CString title = pszFileTitle ? pszFileTitle : "";
    const int nOpen = FinalGroupStart(title);
    if (nOpen < 0) return FALSE;
    CString head = title.Left(nOpen);
    head.Trim();
    CString wanted = pszTemplateTitle ? pszTemplateTitle : "";
    wanted.Trim();
    return !wanted.IsEmpty() && head.CompareNoCase(wanted) == 0;
}

CVariantGroup::~CVariantGroup()
{
    FreePreviews();
}

void CVariantGroup::FreePreviews()
{
    for (HGLOBAL& h : m_hPreviews)
    {
        if (h) GlobalFree(h);
        h = nullptr;
    }
}

CVariantGroup& CVariantGroup::operator=(const CVariantGroup& other)
{
    // Assigning a group to itself would otherwise free the previews before they are copied.
    if (this == &other) return *this;
    FreePreviews();
    m_strName = other.m_strName;
    m_nCount = other.m_nCount;
    m_nDefault = other.m_nDefault;
    m_nChosen = other.m_nChosen;
    // Only slots below the count, and within the array, are carried over; the others are cleared
    // so that nothing of the old group remains.
    const int n = std::clamp(other.m_nCount, 0, kMaxVariants);
    for (int i = 0; i < kMaxVariants; ++i)
    {
        m_strVariants[i] = i < n ? other.m_strVariants[i] : CString();
        m_strFiles[i] = i < n ? other.m_strFiles[i] : CString();
        m_hPreviews[i] = i < n ? CopyBlock(other.m_hPreviews[i]) : nullptr;
    }
    return *this;
}

CString CVariantGroup::GetFileName(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_nCount || nIndex >= kMaxVariants) return CString();
    return m_strFiles[nIndex];
}

// Reads the preview from its file on first use and keeps it. The handle stays the group's, which
// frees it, so callers must not. A read that gave NULL is tried again on the next call.
HGLOBAL CVariantGroup::GetPreview(int nIndex, const char* pszFolder)
{
    if (nIndex < 0 || nIndex >= m_nCount || nIndex >= kMaxVariants) return nullptr;
    if (!m_hPreviews[nIndex] && !m_strFiles[nIndex].IsEmpty())
        m_hPreviews[nIndex] = ReadDiagramPreview(PathJoin(pszFolder, m_strFiles[nIndex]));
    return m_hPreviews[nIndex];
}

CVariantSet::CVariantSet(const char* pszFolder)
    : m_strFolder(pszFolder ? CString(pszFolder) : GetVariantsFolder())
{
}

// Adds to the groups without clearing them, so it is meant for a freshly made set.
void CVariantSet::Load(const char* pszTemplatePath, const char* pszGroupFilter)
{
    m_strTemplate = FileTitle(pszTemplatePath);
    std::vector<std::string> names;
    {
        CWaitCursor wait;
        std::error_code ec;
        // With the error code form a missing or unreadable folder simply yields no files instead
        // of throwing.
        std::filesystem::directory_iterator it(m_strFolder.GetString(), ec), end;
        for (; !ec && it != end; it.increment(ec))
        {
            std::error_code ecType;
            if (!it->is_regular_file(ecType)) continue;
            const std::string name = it->path().filename().string();
            // Hidden files are passed over, as the folder scan does.
            if (name.empty() || name[0] == '.') continue;
            CString ext;
            GetFileExtension(name.c_str(), ext);
            if (ext != "ZRV") continue;
            if (!IsVariantOfTemplate(FileTitle(name.c_str()), m_strTemplate)) continue;
            names.push_back(name);
        }
    }
    // Directory order is unspecified; sorting makes the order of the groups repeatable. It also
    // decides which file stays when two claim the same group and index: the later name.
    std::sort(names.begin(), names.end());

    for (const std::string& name : names)
    {
        CString group, variant;
        int nIndex = -1;
        BOOL bDefault = FALSE;
        if (!ParseVariantName(name.c_str(), group, variant, nIndex, bDefault)) continue;
        if (pszGroupFilter && group != pszGroupFilter) continue;
        if (nIndex < 0 || nIndex >= CVariantGroup::kMaxVariants) continue;
        CVariantGroup* pGroup = nullptr;
        // Slots fill from the front, so reaching an unnamed one means the group is new. This
        // relies on ParseVariantName refusing empty group names. When every slot is taken by other
        // groups, the file is passed over.
        for (CVariantGroup& slot : m_groups)
            if (slot.m_strName.IsEmpty() || slot.m_strName == group)
            {
                pGroup = &slot;
                break;
            }
        if (!pGroup) continue;
        if (pGroup->m_strName.IsEmpty())
        {
            pGroup->m_strName = group;
            ++m_nGroups;
        }
        ++pGroup->m_nCount;
        pGroup->m_strVariants[nIndex] = variant;
        pGroup->m_strFiles[nIndex] = name.c_str();
        if (bDefault) pGroup->m_nDefault = nIndex;
    }

    // A second group of sizes or detail comes first.
    if (m_nGroups > 1 && (m_groups[1].m_strName == "Size" || m_groups[1].m_strName == "Detail"))
    {
        CVariantGroup first = m_groups[0];
        m_groups[0] = m_groups[1];
        m_groups[1] = first;
    }
}

void CVariantSet::SaveChoices(CAppProfile& profile) const
{
    for (int i = 0; i < m_nGroups && i < kMaxGroups; ++i)
        profile.WriteProfileInt(kVariantsSection, ChoiceKey(m_strTemplate, m_groups[i].m_strName),
                                m_groups[i].m_nChosen);
}

// The profile key is template and group joined by a blank, such as "Flow Size", the same as
// SaveChoices writes. A value of -1 stands for no choice, so a stored -1 also falls back to the
// default.
void CVariantSet::LoadChoices(const CAppProfile& profile)
{
    for (int i = 0; i < m_nGroups && i < kMaxGroups; ++i)
    {
        CVariantGroup& group = m_groups[i];
        const int nChosen = (int)profile.GetProfileInt(
            kVariantsSection, ChoiceKey(m_strTemplate, group.m_strName), -1);
        group.m_nChosen = nChosen == -1 ? group.m_nDefault : nChosen;
    }
}

// Loads one file per group, in group order. A choice outside the group's range gives an empty file
// name, and that group is skipped.
void CVariantSet::ApplyToDocument(CZarnDoc& doc) const
{
    for (int i = 0; i < m_nGroups && i < kMaxGroups; ++i)
    {
        const CString file = m_groups[i].GetFileName(m_groups[i].m_nChosen);
        if (!file.IsEmpty()) doc.LoadStyleReference(PathJoin(m_strFolder, file));
    }
    // Runs once after all styles are loaded, handing the document its own current margins again.
    doc.SetFigMargins(doc.m_nFigMarginLeft, doc.m_nFigMarginRight, doc.m_nFigMarginTop,
                      doc.m_nFigMarginBottom, TRUE);
}

BOOL ApplyRememberedVariants(CZarnDoc& doc, const char* pszTemplatePath, const CAppProfile& profile)
{
    if (!pszTemplatePath || !*pszTemplatePath) return TRUE;
    CVariantSet set;
    set.Load(pszTemplatePath);
    // With no variants the document and its undo buffer are left as they are.
    if (set.m_nGroups == 0) return TRUE;
    set.LoadChoices(profile);
    set.ApplyToDocument(doc);
    // A new document starts with nothing to undo.
    doc.ClearUndoBuffer();
    return TRUE;
}
