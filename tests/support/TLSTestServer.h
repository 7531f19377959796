// An HTTPS server on 127.0.0.1 for tests of the real network client, with a certificate
// authority made for the run (OpenSSL): clients trust the server only when given that
// authority's certificate (for instance through SSL_CERT_FILE).
//
// The server speaks HTTP/1.1 without keep-alive and handles one connection at a time on
// a thread of its own; a handler decides each answer. Everything it received stays
// available for checks.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kit/platform/HTTPClient.h"

namespace vellamor::testing {

// A certificate authority and one server certificate it signed for 127.0.0.1 and
// "localhost". Keys are P-256; nothing is written to disk unless asked.
class TestCertificates {
 public:
  TestCertificates();
  ~TestCertificates();
  TestCertificates(const TestCertificates&) = delete;
  TestCertificates& operator=(const TestCertificates&) = delete;

  // The authority's certificate in PEM form.
  std::string authorityPEM() const;
  void writeAuthority(const std::filesystem::path& file) const;

  struct Material;  // the OpenSSL objects, in TLSTestServer.cpp
  const Material& material() const { return *material_; }

 private:
  std::unique_ptr<Material> material_;
};

struct ReceivedRequest {
  std::string method;
  std::string target;  // path and query as sent
  std::vector<HTTPHeader> headers;
  std::string body;
};

struct ServerReply {
  int status = 200;
  std::vector<HTTPHeader> headers;
  std::string body;
  // Never answer: keep the connection open until the client leaves or the server stops.
  bool hang = false;
  // Send the status and headers without a length, then `body` over and over until the
  // client leaves or the server stops.
  bool endless = false;

  static ServerReply json(int status, std::string body) {
    return {status, {{"Content-Type", "application/json"}}, std::move(body), false, false};
  }
};

class TLSTestServer {
 public:
  using Handler = std::function<ServerReply(const ReceivedRequest&)>;

  TLSTestServer(const TestCertificates& certificates, Handler handler);
  ~TLSTestServer();
  TLSTestServer(const TLSTestServer&) = delete;
  TLSTestServer& operator=(const TLSTestServer&) = delete;

  int port() const { return port_; }
  // "https://127.0.0.1:<port>"
  std::string origin() const;
  std::vector<ReceivedRequest> received() const;

 private:
  void serve();
  void handle(int connection);

  struct Context;
  std::unique_ptr<Context> context_;
  Handler handler_;
  int listener_ = -1;
  int stopPipe_[2] = {-1, -1};
  int port_ = 0;
  mutable std::mutex mutex_;
  std::vector<ReceivedRequest> received_;  // guarded by mutex_
  std::thread thread_;
};

}  // namespace vellamor::testing
