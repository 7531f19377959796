// UserDefaults: a small store of named preference values that outlives the process (the
// app's preferences file), seen as text. Callers convert the text to the type they keep;
// a value that does not convert reads as the caller says. The app hands in its
// preferences file; tests use MemoryUserDefaults.
//
// Thread rules are the backend's: the app's store is used from the main thread only.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vellamor {

class UserDefaults {
 public:
  UserDefaults() = default;
  UserDefaults(const UserDefaults&) = delete;
  UserDefaults& operator=(const UserDefaults&) = delete;
  virtual ~UserDefaults() = default;

  // The stored text under `key`; nothing when the key is absent.
  virtual std::optional<std::string> read(std::string_view key) const = 0;
  virtual void write(std::string_view key, const std::string& value) = 0;
};

// Values kept in memory for the life of the object.
class MemoryUserDefaults final : public UserDefaults {
 public:
  std::optional<std::string> read(std::string_view key) const override {
    const auto found = values_.find(key);
    if (found == values_.end()) return std::nullopt;
    return found->second;
  }
  void write(std::string_view key, const std::string& value) override {
    values_.insert_or_assign(std::string(key), value);
  }

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace vellamor
