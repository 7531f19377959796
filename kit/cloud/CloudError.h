// CloudError: a failure reported by the cloud database, with the code that callers tell
// apart (the numbers are those the phone side's platform uses) and a user-facing sentence.
// It is a VellamorError, so whoever does not look at the code still shows the sentence.
#pragma once

#include <string>

#include "kit/base/VellamorError.h"

namespace vellamor {

class CloudError : public VellamorError {
 public:
  enum class Code {
    internalError = 1,
    notAuthenticated = 9,  // the database cannot be reached for this user
    unknownItem = 11,
    invalidArguments = 12,
    changeTokenExpired = 21,
    zoneNotFound = 26,
  };

  CloudError(Code code, std::string message)
      : VellamorError(kindOf(code), std::move(message)), code_(code) {}

  Code code() const noexcept { return code_; }

 private:
  static Kind kindOf(Code code) noexcept {
    switch (code) {
      case Code::unknownItem:
      case Code::zoneNotFound:
        return Kind::missing;
      case Code::notAuthenticated:
        return Kind::notAllowed;
      case Code::invalidArguments:
        return Kind::invalid;
      case Code::internalError:
      case Code::changeTokenExpired:
        break;
    }
    return Kind::network;
  }

  Code code_;
};

}  // namespace vellamor
