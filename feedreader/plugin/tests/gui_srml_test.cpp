// Menus and dialog layouts from the language document on a real window
// system (run under xvfb-run).
#include "feedreader/plugin/srml_dialog.h"
#include "feedreader/plugin/srml_document.h"
#include "plugin_test_util.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <gtest/gtest.h>
#include <chrono>
#include <thread>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{
// The first three equal the IDC_ values in kLayouts; 1004 has no entry there, so its control shows
// that others are left alone.
constexpr int IdLabel = 1001, IdButton = 1002, IdEdit = 1003, IdUntouched = 1004;

// In this raw string \n stays two characters in the file, and the tests expect a real line break
// in the title and label made from it.
const char* const kLayouts = R"(<srml>
  <define>
    <item id="IDD_TEST" value="900"/>
    <item id="IDD_CAPTION_ONLY" value="901"/>
    <item id="IDD_WRONG_CASE" value="902"/>
    <item id="IDC_LABEL" value="1001"/>
    <item id="IDC_BUTTON" value="1002"/>
    <item id="IDC_EDIT" value="1003"/>
  </define>
  <dialog id="IDD_TEST" caption="Translated\nTitle" size="200,100">
    <ITEM id="IDC_LABEL" position="10, 20" label="First\nSecond"/>
    <item id="IDC_BUTTON" position="10 ,20" size="60,14" label="&amp;Go"/>
    <item id="IDC_EDIT" label="typed"/>
    <item id="IDC_UNDEFINED" position="0,0" label="nobody"/>
  </dialog>
  <dialog id="IDD_CAPTION_ONLY" caption="Only the caption"/>
  <Dialog id="IDD_WRONG_CASE" caption="Not found"/>
</srml>)";

// A dialog built like a template: its controls at their own places.
template <int Template> class CTestDialog : public CSRMLDialog<CTestDialog<Template>>
{
public:
    // 900 to 902 are defined in kLayouts; 903 is not.
    static constexpr int IDD = Template;

    CTestDialog() : CSRMLDialog<CTestDialog<Template>>(nullptr, wxID_ANY, "Resource caption")
    {
        this->SetClientSize(300, 200);
        m_pLabel = new wxStaticText(this, IdLabel, "Label", wxPoint(5, 5), wxSize(80, 20));
        m_pButton = new wxButton(this, IdButton, "Button", wxPoint(5, 40), wxSize(80, 30));
        m_pEdit = new wxTextCtrl(this, IdEdit, "edit", wxPoint(5, 80), wxSize(80, 30));
        m_pUntouched = new wxStaticText(this, IdUntouched, "Same", wxPoint(5, 120), wxSize(80, 20));
        // Copies the label as the dialog's own initialisation sees it; reading it after InitDialog
        // would not tell whether the layout came first.
        this->Bind(wxEVT_INIT_DIALOG,
                   [this](wxInitDialogEvent&) { m_strSeenAtInit = m_pLabel->GetLabel(); });
    }

    wxStaticText* m_pLabel;
    wxButton* m_pButton;
    wxTextCtrl* m_pEdit;
    wxStaticText* m_pUntouched;
    wxString m_strSeenAtInit;
};

class SRMLGui : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string path = m_temp.Write("layouts.srml", kLayouts);
        // The dialogs read the shared document, so each test loads it before opening them; a
        // failed load here keeps the test body from running.
        ASSERT_TRUE(CSRMLDocument::Instance()->LoadFile(path.c_str()));
    }
    // Empties the shared document, so that no layout reaches the tests that follow.
    void TearDown() override { CSRMLDocument::Instance()->InitParser(); }
    CTempFolder m_temp;
};
} // namespace

TEST_F(SRMLGui, TheLayoutIsAppliedBeforeTheDialogsOwnInitialisation)
{
    CTestDialog<900> dlg;
    // Taken before InitDialog, which applies the layout, to compare with afterwards.
    wxPoint buttonPos = dlg.m_pButton->GetPosition();
    wxPoint untouchedPos = dlg.m_pUntouched->GetPosition();
    wxSize untouchedSize = dlg.m_pUntouched->GetSize();
    dlg.InitDialog();

    EXPECT_EQ(dlg.m_strSeenAtInit, "First\nSecond");
    EXPECT_EQ(dlg.GetTitle(), "Translated\nTitle");
    // Dialog units depend on the dialog's font, so the expected pixels are computed by the dialog
    // instead of being written as numbers.
    wxSize client = dlg.ConvertDialogToPixels(wxSize(200, 100));
    EXPECT_EQ(dlg.GetClientSize(), client) << "\"size\" is the client area in dialog units";
    EXPECT_EQ(dlg.m_pLabel->GetPosition(), dlg.ConvertDialogToPixels(wxPoint(10, 20)))
        << "ITEM in capitals applies, and a blank after the comma is allowed";
    EXPECT_EQ(dlg.m_pButton->GetPosition(), buttonPos) << "a blank before the comma is not";
    // The refused position "10 ,20" does not stop the same item's size and label from being
    // applied.
    EXPECT_EQ(dlg.m_pButton->GetSize(), dlg.ConvertDialogToPixels(wxSize(60, 14)));
    EXPECT_EQ(dlg.m_pButton->GetLabel(), "&Go");
    // For a text control the label becomes its contents.
    EXPECT_EQ(dlg.m_pEdit->GetValue(), "typed");
    EXPECT_EQ(dlg.m_pUntouched->GetPosition(), untouchedPos);
    EXPECT_EQ(dlg.m_pUntouched->GetSize(), untouchedSize);
    EXPECT_EQ(dlg.m_pUntouched->GetLabel(), "Same");
}

TEST_F(SRMLGui, ACaptionOnlyLayoutChangesOnlyTheCaption)
{
    CTestDialog<901> dlg;
    wxSize client = dlg.GetClientSize();
    wxPoint labelPos = dlg.m_pLabel->GetPosition();
    dlg.InitDialog();
    EXPECT_EQ(dlg.GetTitle(), "Only the caption");
    EXPECT_EQ(dlg.GetClientSize(), client);
    EXPECT_EQ(dlg.m_pLabel->GetPosition(), labelPos);
    EXPECT_EQ(dlg.m_pLabel->GetLabel(), "Label");
}

TEST_F(SRMLGui, DialogElementNamesMatchExactlyAndUnknownTemplatesKeepTheirLayout)
{
    CTestDialog<902> wrongCase;
    CTestDialog<903> unknown;
    wrongCase.InitDialog();
    unknown.InitDialog();
    EXPECT_EQ(wrongCase.GetTitle(), "Resource caption") << "a \"Dialog\" element is not found";
    EXPECT_EQ(unknown.GetTitle(), "Resource caption") << "a template without an identifier";
    // After this the defined template 900 must find nothing, although the file held a layout for
    // it.
    CSRMLDocument::Instance()->InitParser();
    CTestDialog<900> unloaded;
    unloaded.InitDialog();
    EXPECT_EQ(unloaded.GetTitle(), "Resource caption") << "no document, no layout";
}

// A dialog opened while a narrow control at the window's edge has the focus
// is owned by that control's window, so it is centred over the window and
// not pushed against the screen's edge.
TEST(ModalDialogOwner, IsTheTopLevelWindowOfTheFocusedControl)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "owner", wxPoint(0, 0), wxSize(600, 400));
    auto* narrow = new wxTextCtrl(frame, wxID_ANY, "", wxPoint(0, 0), wxSize(40, 300));
    frame->Show();
    narrow->SetFocus();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Focus arrives through the window system's events, so they are pumped until it shows or five
    // seconds pass.
    while (wxGetActiveWindow() != narrow && std::chrono::steady_clock::now() < until)
    {
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Ends the test when the focus never came, so that this is not mistaken for a wrong owner
    // below.
    ASSERT_EQ(wxGetActiveWindow(), narrow);
    EXPECT_EQ(ModalDialogOwner(), frame);

    {
        // Centred on that window: away from the screen's edge.
        wxDialog dlg(ModalDialogOwner(), wxID_ANY, "over", wxDefaultPosition, wxSize(300, 200));
        dlg.CentreOnParent();
        // With a frame 600 wide and a dialog 300 wide the left edges lie 150 apart; a difference
        // of up to 2 pixels is accepted.
        EXPECT_NEAR(dlg.GetScreenRect().GetLeft(),
                    frame->GetScreenRect().GetLeft() + (frame->GetSize().x - dlg.GetSize().x) / 2,
                    2);
    }
    // A frame is deleted later, when events are processed, and Yield gives it that chance; the
    // dialog has already gone with its block.
    frame->Destroy();
    wxTheApp->Yield(true);
}

TEST(SRMLPair, BothNumbersAreNeededAndTheCommaFollowsTheFirst)
{
    // A blank may stand before either number but not before the comma, text after the second
    // number is ignored, and a number too large is held at 32767.
    struct Case
    {
        const char* text;
        bool ok;
        int a, b;
    } cases[] = {
        {"200,100", true, 200, 100}, {"10, 20", true, 10, 20},
        {" 10,20", true, 10, 20},    {"10 ,20", false, 0, 0},
        {"10,", false, 0, 0},        {"10", false, 0, 0},
        {"", false, 0, 0},           {"-3,+4xyz", true, -3, 4},
        {"a,b", false, 0, 0},        {"99999999999,1", true, 32767, 1},
    };
    for (const Case& c : cases)
    {
        int a = 0, b = 0;
        EXPECT_EQ(ParseSRMLPair(c.text, a, b), c.ok) << c.text;
        // After a failure the values are not compared, so the table's zeros there say nothing
        // about them.
        if (c.ok)
        {
            EXPECT_EQ(a, c.a) << c.text;
            EXPECT_EQ(b, c.b) << c.text;
        }
    }
    int a = 1, b = 2;
    EXPECT_FALSE(ParseSRMLPair(nullptr, a, b));
}

TEST(SRMLMenu, MenusAreBuiltFromTheFileWithSeparatorsAndUndefinedCommands)
{
    CSRMLDocument doc;
    ASSERT_TRUE(doc.LoadFile(PluginTestData("host/language/fr/tidewell.srml").c_str()));
    // LoadMenu hands the menu over to the caller; the popups inside belong to it, so they are used
    // through plain pointers.
    std::unique_ptr<wxMenu> menu(doc.LoadMenu(5000));
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->GetMenuItemCount(), 1u);
    wxMenuItem* popupItem = menu->FindItemByPosition(0);
    EXPECT_EQ(popupItem->GetItemLabel(), "&Nouvelles");
    wxMenu* popup = popupItem->GetSubMenu();
    ASSERT_TRUE(popup);
    ASSERT_EQ(popup->GetMenuItemCount(), 4u);
    EXPECT_EQ(popup->FindItemByPosition(0)->GetId(), 107);
    EXPECT_EQ(popup->FindItemByPosition(0)->GetItemLabelText(), "Chercher");
    EXPECT_TRUE(popup->FindItemByPosition(1)->IsSeparator()) << "an item without a label";
    // The item is kept with id 0 rather than dropped, so the positions after it hold.
    EXPECT_EQ(popup->FindItemByPosition(2)->GetId(), 0) << "an undefined identifier";
    wxMenu* sub = popup->FindItemByPosition(3)->GetSubMenu();
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->FindItemByPosition(0)->GetId(), 209);
    // A command the toolkit cannot number is renumbered, and chosen maps back.
    ASSERT_EQ(sub->GetMenuItemCount(), 2u);
    // 32818 exceeds 32767, the highest id wxWidgets accepts, so the item carries a lower one and
    // SRMLCommandOfMenuItem finds the command again.
    EXPECT_LT(sub->FindItemByPosition(1)->GetId(), 0x7FFF);
    EXPECT_EQ(SRMLCommandOfMenuItem(sub->FindItemByPosition(1)->GetId()), 32818u);
    // A command that fits also comes back unchanged from the round trip.
    EXPECT_EQ(SRMLCommandOfMenuItem(SRMLMenuItemId(107)), 107u);

    std::unique_ptr<wxMenu> nested(doc.LoadMenu(5001));
    EXPECT_TRUE(nested) << "a menu table may lie anywhere in the document";
    // No menu is answered with a null pointer, not with an empty menu.
    EXPECT_EQ(doc.LoadMenu(102), nullptr) << "a number whose identifier has no menu";
    EXPECT_EQ(doc.LoadMenu(4711), nullptr);
}
