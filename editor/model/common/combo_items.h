// What the model's lists need of a combo box to fill it; the dialogs hand
// in their combo box through this.
#pragma once

class CComboItems
{
public:
    virtual ~CComboItems() = default;
    virtual void ResetContent() = 0;
    // The new item's index, negative when the box refuses it.
    virtual int AddString(const char* text) = 0;
    // Sizes the drop-down list for that many entries.
    virtual void SetDropHeight(int entries) = 0;
};
