// What the channel tree's Properties and New Channel commands run: the
// entry's property sheet over the feed database, and the New Channel wizard
// followed by the store step of what it collected. Installed into the pane
// services when the plug-in library loads.
#pragma once

#include "feedreader/panes/pane_services.h"

class CSheetNewChannel;

// Runs the sheet of an entry; true when the entry's title was written (by
// Apply or OK), with that title, so that the tree relabels it.
bool EditEntryProperties(ChannelSheet kind, long nChannelId, CString& strTitle);

// Runs the wizard as asked and stores its result. Resynchronising an
// online-service group first loads the service's list, waiting at most
// nListTimeoutMs with the window alive.
NewChannelResult RunNewChannelWizard(const NewChannelRequest& request,
                                     unsigned nListTimeoutMs = 30000);

// The store step after Finish: the feed, or the chosen outlines, below the
// chosen group.
NewChannelResult StoreNewChannelResult(CSheetNewChannel& wizard);

// Fills the pane services' sheet and wizard entries.
void InstallChannelSheets();
