// FakeHTTPClient: an HTTPClient that answers from a script and checks every request
// exactly. Each expect() queues one exchange; send() takes the next one, compares the
// request with it (method, URL with its query in order, the set of header fields, the
// body, the time-out) and replays its reply. A request that differs, or one with nothing
// left to answer it, is a test failure (with both requests printed) and reaches the code
// under test as a transport failure, so nothing goes on silently. Exchanges left
// unanswered when the client is destroyed fail the test too.
//
// Thread-safety: send() may be called from several threads; the script is one queue.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "kit/base/Json.h"
#include "kit/platform/HTTPClient.h"

namespace vellamor::testing {

struct FakeReply {
  int status = 200;
  std::string body;
  std::vector<HTTPHeader> headers;
  // When set, send() throws VellamorError::network with this sentence instead of replying.
  std::optional<std::string> transportFailure;

  static FakeReply json(int status, const Json& body);
  static FakeReply text(int status, std::string body);
  static FakeReply failure(std::string sentence);
};

class FakeHTTPClient final : public HTTPClient {
 public:
  FakeHTTPClient() = default;
  ~FakeHTTPClient() override;

  // The next request must equal `request`; header names compare without regard to case
  // and header order is free, everything else compares byte for byte.
  FakeHTTPClient& expect(HTTPRequest request, FakeReply reply);
  // As expect(), but both bodies are read as JSON and compared as values (member order
  // free, numbers by value), for APIs where key order carries no meaning.
  FakeHTTPClient& expectJSON(HTTPRequest request, FakeReply reply);

  HTTPResponse send(const HTTPRequest& request) override;

  // Every request received so far, in order.
  std::vector<HTTPRequest> received() const;
  // Exchanges not yet used.
  std::size_t remaining() const;

 private:
  struct Exchange {
    HTTPRequest request;
    FakeReply reply;
    bool jsonBody = false;
  };

  mutable std::mutex mutex_;
  std::deque<Exchange> script_;        // guarded by mutex_
  std::vector<HTTPRequest> received_;  // guarded by mutex_
};

// A GET of `url` with the default time-out.
HTTPRequest getRequest(std::string url, std::vector<HTTPHeader> headers = {});
// A POST of `body` as compact JSON with "Content-Type: application/json" first among the
// headers.
HTTPRequest postJSONRequest(std::string url, const Json& body,
                            std::vector<HTTPHeader> headers = {});

// The request as readable text, for failure messages.
std::string describe(const HTTPRequest& request);

}  // namespace vellamor::testing
