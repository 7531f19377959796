// URLSessionHTTP: the HTTPClient the app uses everywhere, over libcurl.
//
// - http and https only; any other scheme fails with "No HTTP response." before anything
//   is sent.
// - Redirects are never followed: a 3xx answer is returned as it is.
// - TLS peers are verified (certificate chain and host name) against the system's CA
//   store; when SSL_CERT_FILE names a file, that bundle replaces the system store (the
//   usual convention, for self-hosted set-ups and tests).
// - The request's time-out bounds the whole exchange, connecting included, and its
//   maxResponseBytes the body (an announced length past it is refused at once); libcurl
//   bounds the header fields.
// - Only the request's own header fields are sent besides what HTTP itself needs (Host,
//   and Content-Length for a body); libcurl's Accept, Expect and form Content-Type are
//   suppressed.
// - Proxies named by the usual environment variables (https_proxy, no_proxy …) are used.
//
// libcurl is loaded at the first request, not at program start; when it cannot be loaded,
// send() fails with "The network library did not start: …" (a network error).
//
// Stateless: each send() uses its own connection, so concurrent calls share nothing.
#pragma once

#include <string>

#include "kit/platform/HTTPClient.h"

namespace vellamor {

class URLSessionHTTP final : public HTTPClient {
 public:
  URLSessionHTTP() = default;
  // With libcurl under another file name (tests name one that is not there).
  explicit URLSessionHTTP(std::string libraryFileName);

  HTTPResponse send(const HTTPRequest& request) override;

 private:
  std::string libraryFileName_ = "libcurl.so.4";
};

}  // namespace vellamor
