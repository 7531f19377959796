// The --sync role and the bank sync behind the agent server's sync_now: one sync of every
// connection of the workspace folder over the real network client.
#pragma once

#include <string>

#include "kit/banks/BankSync.h"
#include "kit/base/Clock.h"
#include "kit/mcp/MCPServer.h"
#include "kit/model/Workspace.h"
#include "kit/platform/HTTPClient.h"
#include "kit/store/WorkspaceStore.h"

namespace vellamor {

// One bank sync; prints its report (syncReportText) to standard output. A store that
// cannot be opened, or a workspace that cannot be read before or after the sync, is told
// on standard error as "Could not sync: …" and gives status 1; failed connections are
// part of the report and give 0.
int runSyncMode();

// What --sync prints, lines joined by "\n" with one at the end: "Synced: " with the
// synced names and the counts; "Failed: <name>: <message>" per failure; per stored
// connection its name, account count and last error; per stored account (hidden ones
// too) its institution, name and kind.
std::string syncReportText(const BankSync::Report& report, const Workspace& workspace);

// sync_now's operation: a BankSync run over `store` with `http`, at the time `clock` gives
// when it is called.
MCPServer::SyncOperation bankSyncOperation(WorkspaceStore& store, HTTPClient& http,
                                           Clock clock = Clock());

}  // namespace vellamor
