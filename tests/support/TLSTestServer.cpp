/*
 * Makes a throwaway certificate authority and a server certificate signed by it, then answers
 * HTTPS requests on a loopback port with whatever a handler returns. The constructor sets up TLS,
 * the listener and a stop pipe, and starts the thread last. serve() accepts one connection at a
 * time and passes it to handle(), which reads one request, records it under the mutex and writes
 * the reply. The handler runs on the server's thread, so state it shares with the test needs its
 * own locking. The destructor's byte in the pipe is not read out, so the later waits see it too.
 */
#include "tests/support/TLSTestServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string_view>

namespace vellamor::testing {
namespace {

// These deleters let unique_ptr own OpenSSL's C objects, so a check() that throws halfway through
// setup still frees what was made before it.
struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
  void operator()(X509* cert) const { X509_free(cert); }
};
struct ContextFree {
  void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
};
struct SSLFree {
  void operator()(SSL* ssl) const { SSL_free(ssl); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("TLS test server: ") + what + " failed");
}

// Builds the extension from OpenSSL's text syntax. The value "hash" is worked out from the public
// key of `cert`, so the key must be set before this runs.
void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  check(extension != nullptr, "certificate extension");
  // X509_add_ext stores a copy (-1 appends it), so the original is still ours to free.
  X509_add_ext(cert, extension, -1);
  X509_EXTENSION_free(extension);
}

// Without an issuer this makes a self-signed authority, otherwise a server certificate signed with
// issuerKey, so `issuer` and `issuerKey` are passed together or not at all. Signing comes last
// because the signature covers the fields set before it.
Cert makeCertificate(EVP_PKEY* key, const char* commonName, long serial, X509* issuer,
                     EVP_PKEY* issuerKey) {
  Cert cert(X509_new());
  check(cert != nullptr, "X509_new");
  // The version field counts from zero: 2 means X.509 v3, the version that allows extensions.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
  // The validity starts an hour in the past, so the certificate is already valid when made, and
  // ends a day from now.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
  // A self-signed certificate is its own issuer, so its subject name has to be filled in before it
  // is copied as the issuer name.
  X509* signer = issuer ? issuer : cert.get();
  X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
  addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
  if (issuer == nullptr) {
    addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    // Copies the issuer's subject key identifier and fails if there is none, which is why the
    // authority gets that extension above.
    addExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
    addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
    addExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature");
    addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
    // Clients compare the host they dialled with these names; an address such as the one in
    // origin() is matched against the IP entry, not the DNS one.
    addExtension(cert.get(), signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
  }
  check(X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) > 0, "X509_sign");
  return cert;
}

bool writeAll(SSL* ssl, std::string_view bytes) {
  while (!bytes.empty()) {
    const int written = SSL_write(ssl, bytes.data(), static_cast<int>(bytes.size()));
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

std::string lowercase(std::string text) {
  // The inner cast keeps tolower() defined for bytes above 127, which are negative where char is
  // signed.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 302:
      return "Found";
    case 402:
      return "Payment Required";
    case 403:
      return "Forbidden";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

}  // namespace

struct TestCertificates::Material {
  Key authorityKey;
  Cert authority;
  Key serverKey;
  Cert server;
};

// The authority is made first because its name and key sign the server's certificate. Both carry
// the same issuer name, so the serials 1 and 2 tell them apart.
TestCertificates::TestCertificates() : material_(std::make_unique<Material>()) {
  material_->authorityKey.reset(EVP_EC_gen("P-256"));
  material_->serverKey.reset(EVP_EC_gen("P-256"));
  check(material_->authorityKey && material_->serverKey, "key generation");
  material_->authority = makeCertificate(material_->authorityKey.get(), "Vellamor Test Authority",
                                         1, nullptr, nullptr);
  material_->server = makeCertificate(material_->serverKey.get(), "127.0.0.1", 2,
                                      material_->authority.get(), material_->authorityKey.get());
}

// Defined here because unique_ptr needs the complete Material to delete it.
TestCertificates::~TestCertificates() = default;

std::string TestCertificates::authorityPEM() const {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, material_->authority.get());
  char* data = nullptr;
  // `data` points into the BIO's own buffer, so the text is copied out before BIO_free.
  const long length = BIO_get_mem_data(bio, &data);
  std::string pem(data, static_cast<std::size_t>(length));
  BIO_free(bio);
  return pem;
}

void TestCertificates::writeAuthority(const std::filesystem::path& file) const {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << authorityPEM();
  check(static_cast<bool>(out), "writing the authority");
}

struct TLSTestServer::Context {
  std::unique_ptr<SSL_CTX, ContextFree> ssl;
};

TLSTestServer::TLSTestServer(const TestCertificates& certificates, Handler handler)
    : context_(std::make_unique<Context>()), handler_(std::move(handler)) {
  context_->ssl.reset(SSL_CTX_new(TLS_server_method()));
  check(context_->ssl != nullptr, "SSL_CTX_new");
  // The context takes its own references to the certificate and key, so `certificates` need not
  // outlive the server. With the certificate loaded first, loading the key also checks that the
  // two match.
  check(SSL_CTX_use_certificate(context_->ssl.get(), certificates.material().server.get()) == 1,
        "SSL_CTX_use_certificate");
  check(SSL_CTX_use_PrivateKey(context_->ssl.get(), certificates.material().serverKey.get()) == 1,
        "SSL_CTX_use_PrivateKey");

  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  check(listener_ >= 0, "socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port, so several servers can run at once; getsockname()
  // then reads the chosen one back into the same struct.
  address.sin_port = 0;
  check(::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0, "bind");
  check(::listen(listener_, 16) == 0, "listen");
  socklen_t length = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  check(::pipe2(stopPipe_, O_CLOEXEC) == 0, "pipe");
  // Started last, as serve() uses the listener and the stop pipe from its first step.
  thread_ = std::thread([this] { serve(); });
}

// The thread is joined before the descriptors close, since serve() and handle() use them until
// they return. The join also waits for a handler that is still running.
TLSTestServer::~TLSTestServer() {
  (void)!::write(stopPipe_[1], "x", 1);
  thread_.join();
  ::close(listener_);
  ::close(stopPipe_[0]);
  ::close(stopPipe_[1]);
}

std::string TLSTestServer::origin() const { return "https://127.0.0.1:" + std::to_string(port_); }

// Gives a copy, so the caller can walk through it while the server's thread appends.
std::vector<ReceivedRequest> TLSTestServer::received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

void TLSTestServer::serve() {
  // A client that leaves mid-answer makes a write fail with EPIPE, not end the tests.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
  for (;;) {
    pollfd fds[2] = {{listener_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) continue;
    // Looked at before the listener, so a stop wins over a client waiting to be accepted.
    if (fds[1].revents != 0) return;
    const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    handle(connection);
    ::close(connection);
  }
}

// A failed handshake or a request cut short returns early and records nothing. SSL_set_fd leaves
// the descriptor to its owner, so serve() closes it after the SSL object is gone.
void TLSTestServer::handle(int connection) {
  // A client that stalls or rejects the certificate must not block the server for good.
  timeval wait{5, 0};
  ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  std::unique_ptr<SSL, SSLFree> ssl(SSL_new(context_->ssl.get()));
  SSL_set_fd(ssl.get(), connection);
  if (SSL_accept(ssl.get()) != 1) {
    // OpenSSL's error queue belongs to the thread, so these errors would otherwise linger into the
    // next connection.
    ERR_clear_error();
    return;
  }

  std::string data;
  char buffer[16384];
  std::size_t headerEnd = std::string::npos;
  // A read can end anywhere, even inside the blank line, so the search runs over all the text
  // gathered so far.
  while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
    const int count = SSL_read(ssl.get(), buffer, sizeof buffer);
    if (count <= 0) return;
    data.append(buffer, static_cast<std::size_t>(count));
  }
  ReceivedRequest request;
  // A view into `data`: it must not be used once `data` is changed below.
  std::string_view head(data.data(), headerEnd);
  const std::size_t lineEnd = head.find("\r\n");
  const std::string_view requestLine = head.substr(0, lineEnd);
  // For "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, so the target is the 6 characters from
  // 4: "/a?b=1".
  const std::size_t firstSpace = requestLine.find(' ');
  const std::size_t secondSpace = requestLine.find(' ', firstSpace + 1);
  request.method = std::string(requestLine.substr(0, firstSpace));
  request.target = std::string(requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1));
  std::size_t contentLength = 0;
  std::size_t position = lineEnd == std::string_view::npos ? head.size() : lineEnd + 2;
  while (position < head.size()) {
    std::size_t end = head.find("\r\n", position);
    // The last header has no line end inside `head`; `position` then passes the end and the loop
    // stops.
    if (end == std::string_view::npos) end = head.size();
    const std::string_view line = head.substr(position, end - position);
    const std::size_t colon = line.find(':');
    std::string name(line.substr(0, colon));
    std::string value(colon == std::string_view::npos ? "" : line.substr(colon + 1));
    value.erase(0, value.find_first_not_of(' '));
    // The name is compared in lower case but recorded as the client spelled it.
    if (lowercase(name) == "content-length") contentLength = std::stoul(value);
    request.headers.emplace_back(std::move(name), std::move(value));
    position = end + 2;
  }
  // What is left is the part of the body that arrived along with the headers, often all of it.
  data.erase(0, headerEnd + 4);
  while (data.size() < contentLength) {
    const int count = SSL_read(ssl.get(), buffer, sizeof buffer);
    if (count <= 0) return;
    data.append(buffer, static_cast<std::size_t>(count));
  }
  request.body = data.substr(0, contentLength);
  {
    // The lock is released before the handler runs, so a handler may call received() without a
    // deadlock. Recording first also means a client that has its answer finds its request listed.
    std::lock_guard lock(mutex_);
    received_.push_back(request);
  }

  const ServerReply reply = handler_(request);
  if (reply.hang) {
    // Until the client gives up (its side closes) or the server stops.
    pollfd fds[2] = {{connection, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    ::poll(fds, 2, -1);
    return;
  }
  std::string answer =
      "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) + "\r\n";
  for (const auto& [name, value] : reply.headers) answer += name + ": " + value + "\r\n";
  if (reply.endless) {
    // With no length given, the body lasts until the connection closes.
    answer += "Connection: close\r\n\r\n";
    if (!writeAll(ssl.get(), answer)) return;
    pollfd stop{stopPipe_[0], POLLIN, 0};
    // The zero timeout only peeks at the stop pipe between two copies of the body.
    while (::poll(&stop, 1, 0) == 0 && writeAll(ssl.get(), reply.body)) {
    }
    return;
  }
  answer += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
  answer += "Connection: close\r\n\r\n";
  answer += reply.body;
  // Tells the client that the stream ended on purpose; after a failed write the connection can no
  // longer carry that message.
  if (writeAll(ssl.get(), answer)) SSL_shutdown(ssl.get());
}

}  // namespace vellamor::testing
