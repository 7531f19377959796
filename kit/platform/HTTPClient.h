// HTTPClient: the one seam between the core and the network. Every component that talks
// to a web service (the bank connectors, the assistant's model providers) holds an
// HTTPClient given to it at construction and sends every request through it, so tests
// put a client that answers from memory in its place.
//
// A client sends exactly the request it is given: it adds no headers of its own, never
// follows a redirect (an Authorization header must not reach another host), does not
// retry and does not interpret the status: a 4xx or 5xx answer is an ordinary response,
// and each caller maps its own statuses. Credentials travel inside each request, never in
// the client.
//
// Thread-safety: implementations accept concurrent send() calls from several threads.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vellamor {

// A header field: name and value, sent as given.
using HTTPHeader = std::pair<std::string, std::string>;

struct HTTPRequest {
  // Every request the core builds waits at most this long for its whole answer.
  static constexpr std::chrono::milliseconds defaultTimeout{60'000};
  // And reads at most this much of it: 64 MB, many times the largest real answer (a
  // SimpleFIN window of a busy household's many accounts is a few MB).
  static constexpr std::size_t defaultMaxResponseBytes = 64 * 1024 * 1024;

  std::string method = "GET";
  std::string url;  // absolute, "https://…"
  std::vector<HTTPHeader> headers;
  std::optional<std::string> body;  // bytes; absent sends none
  std::chrono::milliseconds timeout = defaultTimeout;
  std::size_t maxResponseBytes = defaultMaxResponseBytes;  // of the body

  // The value of the first header with this name (compared without regard to ASCII case).
  std::optional<std::string> header(std::string_view name) const;

  bool operator==(const HTTPRequest&) const = default;
};

struct HTTPResponse {
  int status = 0;
  std::vector<HTTPHeader> headers;  // in the order received
  std::string body;                 // bytes, unchanged

  // The value of the first header with this name (compared without regard to ASCII case).
  std::optional<std::string> header(std::string_view name) const;

  bool operator==(const HTTPResponse&) const = default;
};

class HTTPClient {
 public:
  HTTPClient() = default;
  HTTPClient(const HTTPClient&) = delete;
  HTTPClient& operator=(const HTTPClient&) = delete;
  virtual ~HTTPClient() = default;

  // Sends one request and waits for the whole answer. Every HTTP status is returned.
  // Throws VellamorError::network on a transport failure (no connection, time-out, TLS
  // failure, a body longer than the request's maxResponseBytes) with a sentence that names
  // the host but never the URL's path, query or credentials, and "No HTTP response." for a
  // URL that is not http or https.
  virtual HTTPResponse send(const HTTPRequest& request) = 0;
};

// Whether two header names are the same field (ASCII case-insensitive).
bool sameHeaderName(std::string_view first, std::string_view second) noexcept;

}  // namespace vellamor
