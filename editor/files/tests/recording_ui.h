// A load warning interface for tests: records every message and answers as
// told; installed in the services record for its lifetime.
#pragma once

#include "editor/files/reader/load_warning.h"

#include <string>
#include <vector>

struct RecordedWarning
{
    // Only question and dialog calls return an answer; a box or a beep is just recorded, the beep
    // with an empty text.
    enum Kind
    {
        box,
        question,
        dialog,
        beep
    } kind;
    std::string text;
};

class RecordingUI : public ILoadWarningUI
{
public:
    RecordingUI() = default;

    void ShowWarning(const CString& text) override
    {
        calls.push_back({RecordedWarning::box, text.str()});
    }
    BOOL AskOkCancel(const CString& text) override
    {
        calls.push_back({RecordedWarning::question, text.str()});
        return answerQuestion;
    }
    BOOL ShowWarningDialog(const CString& text, BOOL& dontShowAgain) override
    {
        calls.push_back({RecordedWarning::dialog, text.str()});
        dontShowAgain = tickDontShow;
        return answerDialog;
    }
    void Beep() override { calls.push_back({RecordedWarning::beep, ""}); }

    std::vector<RecordedWarning> calls;
    BOOL answerQuestion = TRUE;
    BOOL answerDialog = TRUE;
    BOOL tickDontShow = FALSE;

private:
    static CZarnServices WithThis(RecordingUI* pUI)
    {
        // Starts from a copy of the current services and replaces one pointer, so the other
        // services stay as they were during a test.
        CZarnServices services = ZarnServices();
        services.pLoadWarnings = pUI;
        return services;
    }
    // Declared last, so it is built after the list and the answers and destroyed before them; the
    // interface is not installed while they are missing.
    CScopedZarnServices m_scope{WithThis(this)};
};
