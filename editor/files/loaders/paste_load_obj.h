// CPasteLoadObj: the reader of the document's own clipboard data into an
// open document. It takes only pictures, objects, symbols and styles; the
// objects get identifiers above the document's and move by the paste shift,
// and each one read is work-marked, so that the paste can select and log
// them. A numbered figure symbol is renumbered above the document's numbers;
// symbols and styles whose name the document has are not added, and what
// refers to them uses the document's own.
//
// PasteNativeData is the whole native paste into a document: a checked trial
// read into a scratch document first, so that damaged data changes nothing,
// then the read into the document, rolled back whole when it fails there,
// the undo step, the selection and the placing of the first paste of a copy
// on the insert point. The warnings of the read into the document are shown
// together in one message.
#pragma once

#include "editor/files/loaders/diagram_load_obj.h"
#include "platform/base/geometry.h"
#include "platform/base/ob_list.h"

#include <string>

class CMemArchive;

// Told now and then how far a native paste has read; answering false gives
// the paste up, and the document stays as it was before it.
class IPasteProgress
{
public:
    virtual ~IPasteProgress() = default;
    // nDone of nTotal: the trial read gives the first half, the read into
    // the document the second.
    virtual bool Continue(int nDone, int nTotal) = 0;
};

class CPasteLoadObj : public CDiagramLoadObj
{
public:
    CPasteLoadObj(CZarnDoc* pDoc, int nObjIdOffset, int nStapleIdOffset, int nGroupIdOffset,
                  int nSymbolOffset, int dx, int dy);

    // Load, and the input must end at the top level: data cut short fails.
    BOOL Load(CArchive& ar) override;
    // A figure or connector style with a style-bar button was added.
    BOOL StyleBarChanged() const { return m_bStyleBarChanged; }
    // A silent loader reports no error (the trial read reported it).
    void SetSilent(BOOL bSilent) { m_bSilent = bSilent; }
    BOOL ReportLoadError() override;
    // Every so many objects the read tells the progress how far into the
    // archive it is (its half of the paste from nBase on, of 1000).
    void SetProgress(IPasteProgress* pProgress, const CMemArchive* pArchive, int nBase)
    {
        m_pProgress = pProgress;
        m_pArchive = pArchive;
        m_nProgressBase = nBase;
    }
    // The progress answered false: the read stopped there.
    BOOL WasCancelled() const { return m_bCancelled; }

    // The symbol number offset for the document: one above the highest
    // number ending a figure symbol name, 0 when no name ends in one.
    static int SymbolOffsetFor(CZarnDoc& doc);

protected:
    int ReadTopLevel(const char* p) override;
    void AdjustSymbolName(char* name) override;
    int EndLoadFigure() override;
    int EndLoadConnector() override;
    int EndLoadStaple() override;
    int EndLoadGroup() override;
    int EndLoadFigStyle() override;
    int EndLoadConStyle() override;

private:
    // Marks the object last appended to the list.
    void MarkTail(CObList* pList);
    // False when the progress gives the paste up.
    bool TellProgress();

    int m_nObjIdOffset;
    int m_nStapleIdOffset;
    int m_nGroupIdOffset;
    int m_nSymbolOffset;
    int m_dx;
    int m_dy;
    BOOL m_bStyleBarChanged = FALSE;
    BOOL m_bSilent = FALSE;
    IPasteProgress* m_pProgress = nullptr;
    const CMemArchive* m_pArchive = nullptr;
    int m_nProgressBase = 0;
    int m_nSinceTold = 0;
    BOOL m_bCancelled = FALSE;
};

// The insert read of the document's serialize options (the paste offsets
// set): objects, symbols and styles join the document, the new objects
// marked, their ids resolved and renumbered after the document's. FALSE when
// the data is damaged (reported unless silent); what was read before the
// damage stays, marked. *pbStyleBar tells whether a style with a style-bar
// button was added.
// With a progress and the memory archive read, the read tells it how far
// it is from nBase on and stops when it answers false (*pbCancelled set).
BOOL ReadInsert(CZarnDoc& doc, CArchive& ar, BOOL bSilent, BOOL* pbStyleBar,
                IPasteProgress* pProgress = nullptr, const CMemArchive* pArchive = nullptr,
                int nBase = 0, BOOL* pbCancelled = nullptr);

// The document that copied last; the first native paste into it lands
// centred on the insert point. Set by Copy, forgotten after every paste.
void SetCopySource(const CZarnDoc* pDoc);
const CZarnDoc* GetCopySource();

// Pastes native clipboard bytes into the document at the insert point as one
// undo step (UDMAC_PASTE), the pasted objects selected. FALSE, the document
// as it was (its tables, modified flag and undo history included), when the
// data cannot be read or the progress (when given) gave the paste up;
// *pbStyleBar tells whether the style bar needs rebuilding.
BOOL PasteNativeData(CZarnDoc& doc, const std::string& data, CPoint ptInsert, BOOL* pbStyleBar,
                     IPasteProgress* pProgress = nullptr);
