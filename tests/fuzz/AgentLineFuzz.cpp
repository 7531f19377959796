#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "kit/base/Json.h"
#include "kit/base/VellamorError.h"
#include "kit/mcp/MCPServer.h"
#include "kit/store/WorkspaceStore.h"
#include "tests/fuzz/FuzzHarnesses.h"
#include "tests/support/LedgerFixtures.h"

namespace vellamor::fuzz {
namespace {

namespace fs = std::filesystem;

// A small workspace that lets agents write, in a private folder (in memory where /dev/shm
// is there, since every write syncs). Its files are put back before each input, so each
// input meets the same workspace whatever the one before it wrote.
class FuzzWorkspace {
 public:
  static FuzzWorkspace& instance() {
    static FuzzWorkspace workspace;
    return workspace;
  }

  WorkspaceStore& store() { return *store_; }

  void reset() {
    for (const auto& [file, bytes] : files_) {
      std::ofstream(store_->path(file), std::ios::binary | std::ios::trunc) << bytes;
    }
  }

 private:
  FuzzWorkspace() {
    std::error_code error;
    const fs::path base =
        fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "vellamor-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
    store_.emplace(folder_ / "workspace");

    using namespace fixtures;
    Workspace workspace;
    workspace.accounts = {account("chk", AccountKind::checking, "1000.005"),
                          account("card", AccountKind::credit, "-250.125"),
                          hidden(account("old", AccountKind::savings, "5"))};
    workspace.rules = {rule("r1", "coffee")};
    workspace.settings.agentsCanWrite = true;
    const std::vector<Transaction> transactions = {
        tx("t1", "chk", "2026-03-01", "-4.50", "BLUE COFFEE CO"),
        tx("t2", "chk", "2026-02-14", "-120.00", "GROCERY MART"),
        tx("t3", "card", "2026-01-20", "-60.00", "FUEL STOP"),
        tx("t4", "chk", "2026-02-01", "3000.00", "PAYROLL ACME"),
        tx("t5", "old", "2026-02-02", "-10.00", "HIDDEN THING"),
    };
    TransactionEdits edits;
    edits.emplace("t2", edit("t2").category("groceries").reviewed(true));
    store_->saveAll(workspace, transactions, edits, {point("chk", "2026-02-20", "900")});
    for (const WorkspaceStore::File file : WorkspaceStore::allFiles) {
      std::ifstream in(store_->path(file), std::ios::binary);
      files_.emplace_back(file, std::string(std::istreambuf_iterator<char>(in), {}));
    }
  }

  ~FuzzWorkspace() {
    store_.reset();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  fs::path folder_;
  std::optional<WorkspaceStore> store_;
  std::vector<std::pair<WorkspaceStore::File, std::string>> files_;
};

MCPServer::SyncReport syncReport() {
  MCPServer::SyncReport report;
  report.synced = {"Test Bank"};
  report.failed = {{"Other Bank", "The bank didn't answer."}};
  report.added = 2;
  return report;
}

}  // namespace

void fuzzAgentLine(std::string_view input) {
  FuzzWorkspace& workspace = FuzzWorkspace::instance();
  workspace.reset();
  MCPServer server(workspace.store(), false, syncReport);

  const std::optional<Json> reply = server.handleLine(input);
  std::optional<Json> request;
  try {
    request = Json::parse(input);
  } catch (const VellamorError&) {
  }
  if (!reply) {
    require(request && request->isObject() && request->find("method") &&
                request->find("method")->isString() && !request->contains("id"),
            "no reply to a line that is not a notification");
    return;
  }
  std::string line;
  try {
    line = reply->dump();
  } catch (const VellamorError&) {
    return;  // nested too deep to write (an id echoed from the request): left unanswered
  }
  require(line.find_first_of("\r\n") == std::string::npos, "the reply is more than one line");
  const Json back = Json::parse(line);
  require(back == *reply, "the reply line does not read back as the reply");
  require(back.isObject(), "the reply is not an object");
  const Json* version = back.find("jsonrpc");
  require(version && version->isString() && version->asString() == "2.0",
          "the reply is not JSON-RPC 2.0");
  require(back.contains("id"), "the reply has no id");
  require(back.contains("result") != back.contains("error"),
          "the reply needs exactly one of result and error");
  if (const Json* error = back.find("error")) {
    require(error->find("code") && error->find("code")->isNumber() && error->find("message") &&
                error->find("message")->isString(),
            "an error without code or message");
  }
  const Json expectedID =
      request && request->isObject() && request->contains("id") ? *request->find("id") : Json();
  require(*back.find("id") == expectedID, "the reply's id is not the request's");
}

}  // namespace vellamor::fuzz
