// The preview pane of the program's file dialogs shows its picture in the
// figure preview window: a picture file as the import will read it, fitted
// to its own proportion, with its traced outline moving when "Fitted Bounds"
// is on; a diagram's stored picture at its own size when it is small enough.
#pragma once

#include "editor/dialogs/controls/figure_preview_wnd.h"
#include "editor/shell/documents/file_dialogs.h"

class CFilePreviewWnd : public CFigurePreviewWnd, public IFilePreviewView
{
public:
    CFilePreviewWnd() = default;

    wxWindow* GetPreviewWindow() override { return this; }
    void ShowPreviewPicture(int nType, HGLOBAL hPicture, int nWidth, int nHeight,
                            bool bNaturalSize) override;
    void StepPreviewOutline() override { AnimateOutline(); }
    std::vector<POINT> GetPreviewOutline() const override { return GetOutline(); }
    int GetPreviewOutlineStep() const override { return GetOutlineStep(); }
    wxImage GetPreviewImage() override;
};

// Makes the file dialogs' preview panes show their pictures in a
// CFilePreviewWnd.
void InstallFilePreviewWindow();
