// The channel tree's drop target: it reads the one text of a drop and hands
// drags over the tree and drops to the pane.
#pragma once

#include "feedreader/panes/string_data_object.h"

class CChannelPane;

class CChannelDropTarget : public wxDropTarget
{
public:
    explicit CChannelDropTarget(CChannelPane* pPane);
    wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult def) override;
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override;
    void OnLeave() override;
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult def) override;

private:
    CChannelPane* m_pPane;
};
