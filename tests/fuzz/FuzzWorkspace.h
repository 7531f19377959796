// A small workspace that lets agents write, for the harnesses that need a store, in a
// private folder (in memory where /dev/shm is there, since every write syncs). reset() puts
// its files back and removes what an input added beside them, so each input meets the same
// workspace whatever the one before it wrote.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "kit/store/WorkspaceStore.h"
#include "tests/support/LedgerFixtures.h"

namespace vellamor::fuzz {

class FuzzWorkspace {
 public:
  static FuzzWorkspace& instance() {
    static FuzzWorkspace workspace;
    return workspace;
  }

  WorkspaceStore& store() { return *store_; }

  void reset() {
    namespace fs = std::filesystem;
    std::vector<fs::path> added;
    for (const auto& entry : fs::directory_iterator(store_->folder())) {
      const std::string name = entry.path().filename().string();
      // Hidden files are the store's own (its lock).
      if (name.starts_with('.')) continue;
      bool kept = false;
      for (const auto& [file, bytes] : files_) kept |= name == WorkspaceStore::fileName(file);
      if (!kept) added.push_back(entry.path());
    }
    for (const fs::path& path : added) fs::remove_all(path);
    for (const auto& [file, bytes] : files_) {
      std::ofstream(store_->path(file), std::ios::binary | std::ios::trunc) << bytes;
    }
  }

  // The bytes of a store file as the workspace starts.
  const std::string& original(WorkspaceStore::File which) const {
    for (const auto& [file, bytes] : files_) {
      if (file == which) return bytes;
    }
    throw std::logic_error("not a store file");
  }

 private:
  FuzzWorkspace() {
    namespace fs = std::filesystem;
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
    std::filesystem::remove_all(folder_, ignored);
  }

  std::filesystem::path folder_;
  std::optional<WorkspaceStore> store_;
  std::vector<std::pair<WorkspaceStore::File, std::string>> files_;
};

}  // namespace vellamor::fuzz
