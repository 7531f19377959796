#include "kit/banks/DeadlineHTTP.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "kit/base/VellamorError.h"
#include "kit/platform/Keychain.h"

namespace vellamor {

DeadlineHTTP::DeadlineHTTP(HTTPClient& http, std::chrono::milliseconds allowed,
                           std::string sentence, Clock clock)
    : http_(http),
      clock_(std::move(clock)),
      deadline_(clock_() + allowed),
      sentence_(std::move(sentence)) {}

HTTPResponse DeadlineHTTP::send(const HTTPRequest& request) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline_ - clock_());
  if (left <= std::chrono::milliseconds::zero()) throw VellamorError::network(sentence_);
  HTTPRequest bounded = request;
  bounded.timeout = std::min(request.timeout, left);
  // The copy of a body may hold credentials (Plaid's keys travel in it).
  struct WipeBody {
    std::optional<std::string>& body;
    ~WipeBody() {
      if (body) wipeSecret(*body);
    }
  } wipe{bounded.body};
  try {
    return http_.send(bounded);
  } catch (const VellamorError&) {
    // The client's own time-out, cut short by the deadline, is the deadline's doing.
    if (clock_() >= deadline_) throw VellamorError::network(sentence_);
    throw;
  }
}

}  // namespace vellamor
