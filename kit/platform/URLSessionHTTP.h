// URLSessionHTTP: the HTTPClient the app uses everywhere, over libcurl.
//
// - http and https only; any other scheme fails with "No HTTP response." before anything
//   is sent.
// - Redirects are never followed: a 3xx answer is returned as it is.
// - TLS peers are verified (certificate chain and host name) against the system's CA
//   store; when SSL_CERT_FILE names a file, that bundle replaces the system store (the
//   usual convention, for self-hosted set-ups and tests).
// - The request's time-out bounds the whole exchange, connecting included.
// - Only the request's own header fields are sent besides what HTTP itself needs (Host,
//   and Content-Length for a body); libcurl's Accept, Expect and form Content-Type are
//   suppressed.
// - Proxies named by the usual environment variables (https_proxy, no_proxy …) are used.
//
// Stateless: each send() uses its own connection, so concurrent calls share nothing.
#pragma once

#include "kit/platform/HTTPClient.h"

namespace vellamor {

class URLSessionHTTP final : public HTTPClient {
 public:
  HTTPResponse send(const HTTPRequest& request) override;
};

}  // namespace vellamor
