// Document services that need the window system: the active document of the
// document manager and the Window-menu command of a view's frame.
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

namespace
{
class CBareView : public wxView
{
public:
    void OnDraw(wxDC*) override {}
};
} // namespace

TEST(GuiZarnDocTest, ActiveDocumentIsTheCurrentViewsDiagram)
{
    EXPECT_EQ(GetActiveDoc(), nullptr) << "no document manager";
    wxDocManager manager;
    EXPECT_EQ(GetActiveDoc(), nullptr) << "no document open";

    CZarnDoc* pDoc = new CZarnDoc;
    manager.AddDocument(pDoc);
    CBareView* pView = new CBareView;
    pView->SetDocument(pDoc);
    manager.ActivateView(pView);
    EXPECT_EQ(GetActiveDoc(), pDoc);

    // A document of another class is not a diagram.
    CDocBase* pOther = new CDocBase;
    manager.AddDocument(pOther);
    CBareView* pOtherView = new CBareView;
    pOtherView->SetDocument(pOther);
    manager.ActivateView(pOtherView);
    EXPECT_EQ(GetActiveDoc(), nullptr);

    // A document goes with its last view, and leaves the manager.
    delete pOtherView;
    delete pView;
    EXPECT_TRUE(manager.GetDocuments().IsEmpty());
    EXPECT_EQ(GetActiveDoc(), nullptr);
}

TEST(GuiZarnDocTest, ViewWindowsMapToWindowMenuCommands)
{
    CZarnDoc& doc = *new CZarnDoc; // deleted with its last view
    wxFrame* frames[2];
    CBareView* views[2];
    wxWindow* canvases[2];
    for (int i = 0; i < 2; ++i)
    {
        frames[i] = new wxFrame(nullptr, wxID_ANY, "view");
        wxWindow* panel = new wxWindow(frames[i], wxID_ANY);
        canvases[i] = new wxWindow(panel, wxID_ANY);
        views[i] = new CBareView;
        views[i]->SetFrame(frames[i]);
        views[i]->SetDocument(&doc);
    }
    EXPECT_EQ(doc.GetViewCount(), 2);
    EXPECT_EQ(doc.GetViewWindowCmdId(canvases[0]), 0xFF00);
    EXPECT_EQ(doc.GetViewWindowCmdId(canvases[1]), 0xFF01);
    EXPECT_EQ(doc.GetViewWindowCmdId(frames[0]), 0) << "a frame has no parent frame";

    wxFrame* stranger = new wxFrame(nullptr, wxID_ANY, "other");
    wxWindow* strangerChild = new wxWindow(stranger, wxID_ANY);
    EXPECT_EQ(doc.GetViewWindowCmdId(strangerChild), 0) << "not a view of this document";

    for (int i = 0; i < 2; ++i)
    {
        views[i]->SetFrame(nullptr);
        delete views[i];
        frames[i]->Destroy();
    }
    stranger->Destroy();
}
