// Small fixtures for the store tests: a private temporary folder and terse record builders.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "kit/base/Decimal.h"
#include "kit/base/Timestamp.h"
#include "kit/model/Transaction.h"

namespace vellamor::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    // mkdtemp overwrites the six X characters in place with a unique suffix, so it needs a
    // writable buffer, and the string afterwards holds the real path.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vellamor-store-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempFolder() {
    // The overloads taking an error code report failure without throwing, which matters inside a
    // destructor.
    std::error_code ignored;
    // Tests make folders read-only; give permissions back so everything can be removed.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would remove the same folder a second time, possibly while the other object still uses
  // it.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Reads bytes as they are, without newline translation. A file that can't be opened gives an empty
// string.
inline std::string readText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void writeText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

inline unsigned modeOf(const std::filesystem::path& path) {
  // Zeroed first, so a failed stat reads as mode 0. The mask drops the file type and keeps the
  // permission and special bits.
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

// The text must be a valid decimal, because the parse result is dereferenced without a check. The
// same holds for times below.
inline Decimal dec(const char* text) { return *Decimal::parse(text); }

inline Timestamp at(const char* iso) { return *parseISO8601(iso); }

// By default this is a posted charge in acct-1, so a test spells out just the fields it is about.
inline Transaction txn(std::string id, std::string day, const char* amount,
                       std::string description = "COFFEE SHOP 123", bool pending = false,
                       std::string account = "acct-1",
                       const char* importedAt = "2026-03-01T09:00:00Z") {
  Transaction t;
  t.id = std::move(id);
  t.accountID = std::move(account);
  t.day = std::move(day);
  t.amount = dec(amount);
  t.description = std::move(description);
  t.pending = pending;
  t.importedAt = at(importedAt);
  return t;
}

inline TransactionEdit edit(std::string transactionID, const char* updatedAt,
                            std::string device = "Phone") {
  return TransactionEdit(std::move(transactionID), at(updatedAt), std::move(device));
}

}  // namespace vellamor::testing
