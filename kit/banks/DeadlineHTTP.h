// DeadlineHTTP: an HTTPClient that holds the requests it passes on to one deadline, so work
// of many requests (one connection's sync, page after page) ends in bounded time however
// slowly each answer comes.
//
// Before each request the deadline is checked: once it is reached, send() fails with the
// sentence it was made with (VellamorError::network) and nothing more is sent. A request
// waits at most until the deadline (less when its own time-out is shorter), and a
// transport failure that ends at or past the deadline is reported as that sentence too.
// The deadline runs from construction; the clock is read before and after each request.
//
// Thread-safety: as the client it wraps.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "kit/platform/HTTPClient.h"

namespace vellamor {

class DeadlineHTTP final : public HTTPClient {
 public:
  // Where elapsed time is read; tests put a fake in place of the steady clock.
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  DeadlineHTTP(HTTPClient& http, std::chrono::milliseconds allowed, std::string sentence,
               Clock clock);

  HTTPResponse send(const HTTPRequest& request) override;

 private:
  HTTPClient& http_;
  Clock clock_;
  std::chrono::steady_clock::time_point deadline_;
  std::string sentence_;
};

}  // namespace vellamor
