// The settings' test bench: an app model on a small workspace in a temporary folder (one
// connection of each kind the page shows differently, their accounts, three transactions),
// with the clock fixed at settingsNow(), a keychain in memory and an HTTP client that
// answers from a script.
#pragma once

#include <QTemporaryDir>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/shell/AppModel.h"
#include "kit/base/Timestamp.h"
#include "kit/platform/HTTPClient.h"
#include "kit/platform/MemoryKeychain.h"

namespace vellamor::testing {

// 2026-03-06T15:00:00Z.
Timestamp settingsNow();

// Writes the workspace into `folder`: connections "c-bridge" (SimpleFIN, synced 3 hours
// before settingsNow, two accounts, one hidden), "c-csv" (CSV import, never synced, with a
// last error), "c-wallet" (Apple Wallet, one account) and "c-coinbase" (Coinbase, synced
// the day before, no accounts).
void writeSettingsWorkspace(const std::filesystem::path& folder);

// Answers every request with the next scripted reply (status 200 and the body) and keeps
// the requests; with nothing left it fails as a transport error.
class ScriptedHTTP final : public HTTPClient {
 public:
  void reply(std::string body, int status = 200);
  HTTPResponse send(const HTTPRequest& request) override;
  std::vector<HTTPRequest> received() const;

 private:
  mutable std::mutex mutex_;
  std::deque<HTTPResponse> replies_;
  std::vector<HTTPRequest> received_;
};

struct SettingsBench {
  QTemporaryDir folder;
  MemoryKeychain keychain;
  std::shared_ptr<ScriptedHTTP> http = std::make_shared<ScriptedHTTP>();
  std::unique_ptr<AppModel> app;

  explicit SettingsBench(bool withWorkspace = true);
  // Waits for the work still running: it reads the keychain and the store of this bench.
  ~SettingsBench();

  std::filesystem::path path() const { return folder.path().toStdString(); }
  // The text of a workspace file; empty when missing.
  std::string file(const std::string& name) const;
  // Waits until the model has read the store since the call (a forced reload).
  bool reloaded(const std::function<void()>& action);
};

}  // namespace vellamor::testing
