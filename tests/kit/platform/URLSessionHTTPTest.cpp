// The libcurl client against a real HTTPS server on 127.0.0.1 whose certificate comes
// from an authority made for the test.
#include "kit/platform/URLSessionHTTP.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "kit/base/VellamorError.h"
#include "tests/kit/platform/ScopedEnvironment.h"
#include "tests/kit/store/StoreTestSupport.h"
#include "tests/support/TLSTestServer.h"

namespace vellamor {
namespace {

using testing::ReceivedRequest;
using testing::ScopedEnvironment;
using testing::ServerReply;
using testing::TempFolder;
using testing::TestCertificates;
using testing::TLSTestServer;

// One authority per test process; making keys is the slow part.
const TestCertificates& certificates() {
  // Made at the first call and shared by later ones, so the authority file and the servers'
  // certificates come from the same authority.
  static const TestCertificates shared;
  return shared;
}

class URLSessionHTTPTest : public ::testing::Test {
 protected:
  // The authority file is written before any test body runs, so a test only has to point the
  // environment at it.
  URLSessionHTTPTest() { certificates().writeAuthority(folder_ / "authority.pem"); }

  // The caller must keep the result in a variable until its last request is done, because its
  // destructor puts the old SSL_CERT_FILE back.
  ScopedEnvironment trustTestAuthority() {
    return ScopedEnvironment{{"SSL_CERT_FILE", (folder_ / "authority.pem").string()}};
  }

  TempFolder folder_;
};

// Header fields as the server saw them, lower-cased and sorted, without Host.
std::vector<HTTPHeader> fieldsBesidesHost(const ReceivedRequest& request) {
  // Host depends on the server's origin, so it cannot be written in a fixed table. Expected lists
  // must have lower-case names in sorted order to match.
  std::vector<HTTPHeader> fields;
  // Each pair is copied, so lower-casing the name leaves the recorded request as it was.
  for (auto [name, value] : request.headers) {
    std::transform(name.begin(), name.end(), name.begin(), ::tolower);
    if (name != "host") fields.emplace_back(name, value);
  }
  std::sort(fields.begin(), fields.end());
  return fields;
}

struct ExactRequestCase {
  const char* scenario;
  HTTPRequest request;  // url holds only the path; the server's origin goes in front
  std::vector<HTTPHeader> fieldsSeen;
};

// The fixture already derives from Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class SendsExactlyTheRequest : public URLSessionHTTPTest,
                               public ::testing::WithParamInterface<ExactRequestCase> {};

TEST_P(SendsExactlyTheRequest, AddsNothingButWhatHTTPNeeds) {
  auto trust = trustTestAuthority();
  TLSTestServer server(certificates(), [](const ReceivedRequest&) {
    return ServerReply{200, {{"X-Answer", "yes"}}, "answer body"};
  });
  HTTPRequest request = GetParam().request;
  const std::string path = request.url;
  // The origin is known only once the server exists, so the table's path is completed here. The
  // bare path is kept for comparison with the target the server saw.
  request.url = server.origin() + path;

  const HTTPResponse response = URLSessionHTTP().send(request);

  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, "answer body");
  EXPECT_EQ(response.header("x-answer"), "yes");
  ASSERT_EQ(server.received().size(), 1u);
  const ReceivedRequest seen = server.received().front();
  EXPECT_EQ(seen.method, request.method);
  EXPECT_EQ(seen.target, path);
  // The server's record has no separate state for a missing body, so nullopt is compared as empty
  // text.
  EXPECT_EQ(seen.body, request.body.value_or(""));
  // Equality of the whole list also catches fields nobody asked for, such as the Accept that
  // libcurl sends by default.
  EXPECT_EQ(fieldsBesidesHost(seen), GetParam().fieldsSeen);
}

// Fields not named here, such as the time limit and the size bound, keep their defaults.
HTTPRequest requestOf(std::string method, std::string path, std::vector<HTTPHeader> headers,
                      std::optional<std::string> body) {
  HTTPRequest request;
  request.method = std::move(method);
  request.url = std::move(path);
  request.headers = std::move(headers);
  request.body = std::move(body);
  return request;
}

// The JSON body is 32 bytes long and its request names no Content-Length, so the client must add
// that field itself. The POST without a body passes its own "0", which must arrive exactly once.
INSTANTIATE_TEST_SUITE_P(
    Requests, SendsExactlyTheRequest,
    ::testing::Values(
        ExactRequestCase{"GetWithQueryInOrder",
                         requestOf("GET", "/simplefin/accounts?start-date=10&end-date=5&pending=1",
                                   {{"Authorization", "Basic dXNlcjpwYXNz"}}, std::nullopt),
                         {{"authorization", "Basic dXNlcjpwYXNz"}}},
        ExactRequestCase{
            "PostJSON",
            requestOf("POST", "/transactions/sync", {{"Content-Type", "application/json"}},
                      R"({"access_token":"t","count":500})"),
            {{"content-length", "32"}, {"content-type", "application/json"}}},
        ExactRequestCase{"PostWithoutBody",
                         requestOf("POST", "/claim/abc", {{"Content-Length", "0"}}, std::nullopt),
                         {{"content-length", "0"}}}),
    [](const ::testing::TestParamInfo<ExactRequestCase>& info) {
      return std::string(info.param.scenario);
    });

// A 500 must come back as a response with its status, not as an exception, so callers have to
// check the status themselves.
TEST_F(URLSessionHTTPTest, ErrorStatusesAreAnswersNotFailures) {
  auto trust = trustTestAuthority();
  TLSTestServer server(certificates(), [](const ReceivedRequest&) { return ServerReply{500}; });
  HTTPRequest request;
  request.url = server.origin() + "/broken";

  const HTTPResponse response = URLSessionHTTP().send(request);

  EXPECT_EQ(response.status, 500);
  EXPECT_EQ(response.body, "");
}

TEST_F(URLSessionHTTPTest, NeverFollowsARedirect) {
  auto trust = trustTestAuthority();
  // Captured by reference because the address is known only after the server has started. It is
  // filled in before the request goes out, so the handler sees the final value.
  std::string elsewhere;
  TLSTestServer server(certificates(), [&](const ReceivedRequest&) {
    return ServerReply{302, {{"Location", elsewhere}}, ""};
  });
  elsewhere = server.origin() + "/elsewhere";
  HTTPRequest request;
  request.url = server.origin() + "/accounts";
  request.headers = {{"Authorization", "Basic c2VjcmV0"}};

  const HTTPResponse response = URLSessionHTTP().send(request);

  EXPECT_EQ(response.status, 302);
  EXPECT_EQ(response.header("Location"), elsewhere);
  // The redirect points back to this same server, so following it would show up as a second
  // request.
  ASSERT_EQ(server.received().size(), 1u);
  EXPECT_EQ(server.received().front().target, "/accounts");
}

TEST_F(URLSessionHTTPTest, RefusesAServerTheTrustedAuthoritiesDidNotSign) {
  // Another authority's certificate in place of the one that signed the server's.
  TestCertificates other;
  other.writeAuthority(folder_ / "other.pem");
  // Replaces the trusted authority with one that did not sign the server's certificate, so the
  // handshake has to fail.
  ScopedEnvironment trustNothing{{"SSL_CERT_FILE", (folder_ / "other.pem").string()}};
  TLSTestServer server(certificates(), [](const ReceivedRequest&) { return ServerReply{200}; });
  HTTPRequest request;
  request.url = server.origin() + "/accounts";

  try {
    URLSessionHTTP().send(request);
    FAIL() << "an untrusted server was accepted";
  } catch (const VellamorError& error) {
    EXPECT_EQ(error.kind(), VellamorError::Kind::network);
    EXPECT_TRUE(std::string(error.what()).starts_with("Could not make a secure connection to"))
        << error.what();
  }
  // The certificate is checked before any HTTP is sent, so the request and its headers must not
  // have reached the server.
  EXPECT_TRUE(server.received().empty());
}

TEST_F(URLSessionHTTPTest, WithoutAnOverrideOnlyTheSystemStoreIsTrusted) {
  // nullopt unsets the variable for this test, even if the surrounding environment sets it. The
  // test's own authority is not in the system store, so the same server is now refused.
  ScopedEnvironment systemStore{{"SSL_CERT_FILE", std::nullopt}};
  TLSTestServer server(certificates(), [](const ReceivedRequest&) { return ServerReply{200}; });
  HTTPRequest request;
  request.url = server.origin() + "/accounts";

  EXPECT_THROW(URLSessionHTTP().send(request), VellamorError);
  EXPECT_TRUE(server.received().empty());
}

TEST_F(URLSessionHTTPTest, GivesUpOnAServerThatNeverAnswers) {
  auto trust = trustTestAuthority();
  TLSTestServer server(certificates(), [](const ReceivedRequest&) {
    ServerReply reply;
    reply.hang = true;
    return reply;
  });
  HTTPRequest request;
  request.url = server.origin() + "/slow?token=secret";
  // Short, so that the test ends quickly although the server never replies.
  request.timeout = std::chrono::milliseconds(300);

  try {
    URLSessionHTTP().send(request);
    FAIL() << "a silent server did not time out";
  } catch (const VellamorError& error) {
    EXPECT_EQ(error.kind(), VellamorError::Kind::network);
    // The exact text also shows that neither the path nor the token of the URL gets into the
    // message.
    EXPECT_STREQ(error.what(), "127.0.0.1 didn't answer in time.");
  }
}

// A server may send more than any real answer, with or without saying so up front, or
// without end: reading stops at the request's bound.
TEST_F(URLSessionHTTPTest, StopsReadingPastTheBound) {
  struct Case {
    const char* name;
    ServerReply reply;
    // Whether the body should be returned in full; otherwise the request must throw.
    bool read;
  };
  const std::string kilobyte(1024, 'x');
  std::string atTheBound;
  // 1024 pieces of 1024 bytes make 1,048,576 bytes, exactly the bound set below. This size must
  // still pass, while one more "x" makes 1,048,577 and must fail.
  for (int i = 0; i < 1024; ++i) atTheBound += kilobyte;
  const Case cases[] = {
      {"exactly the bound", ServerReply{200, {}, atTheBound}, true},
      {"announced past the bound", ServerReply{200, {}, atTheBound + "x"}, false},
      {"without end", ServerReply{200, {}, kilobyte, false, true}, false},
  };
  auto trust = trustTestAuthority();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The handler refers to the row itself, which outlives the server made in this round.
    TLSTestServer server(certificates(), [&](const ReceivedRequest&) { return c.reply; });
    HTTPRequest request;
    request.url = server.origin() + "/accounts?token=secret";
    request.maxResponseBytes = 1024 * 1024;
    try {
      const HTTPResponse response = URLSessionHTTP().send(request);
      // Reports only the size, since the body can be a megabyte long.
      EXPECT_TRUE(c.read) << "read " << response.body.size() << " bytes";
      EXPECT_EQ(response.body, c.reply.body);
    } catch (const VellamorError& error) {
      EXPECT_FALSE(c.read);
      EXPECT_EQ(error.kind(), VellamorError::Kind::network);
      // The bound of 1024 * 1024 bytes appears as "1 MB", and again only the host is named, not
      // the URL with its token.
      EXPECT_STREQ(error.what(),
                   "127.0.0.1 sent an answer larger than 1 MB, so Vellamor stopped reading it.");
    }
  }
}

TEST_F(URLSessionHTTPTest, AnUnreachableHostIsATransportFailureNamingOnlyTheHost) {
  // A port this test holds without listening: a connection there is refused, and no test
  // running beside it can start a server on it meanwhile.
  const int held = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(held, 0);
  // Closes the socket on every way out, including the early return of a failed ASSERT. It is made
  // after the check above, so it never holds an invalid descriptor.
  const struct Closer {
    int socket;
    ~Closer() { ::close(socket); }
  } closer{held};
  // The port stays 0, which lets the system choose a free one at bind.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(held, reinterpret_cast<sockaddr*>(&address), length), 0);
  // Reads back the chosen port. length goes in as the size of the buffer and comes out as the size
  // of the address, so it must be set beforehand.
  ASSERT_EQ(::getsockname(held, reinterpret_cast<sockaddr*>(&address), &length), 0);
  // The port is stored in network byte order and has to be converted before it goes into the URL.
  const int port = ntohs(address.sin_port);
  HTTPRequest request;
  request.url = "https://127.0.0.1:" + std::to_string(port) + "/path?token=secret";

  try {
    URLSessionHTTP().send(request);
    FAIL() << "no failure for a closed port";
  } catch (const VellamorError& error) {
    const std::string message = error.what();
    // Only the start is compared, because the reason after the colon can vary.
    EXPECT_TRUE(message.starts_with("Could not reach 127.0.0.1: ")) << message;
    EXPECT_EQ(message.find("secret"), std::string::npos) << message;
  }
}

TEST(URLSessionHTTPSchemes, OnlyHTTPSchemesAreSent) {
  // Two well-formed URLs with other schemes and one text that is no URL must all end in the same
  // error.
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/file", "not a url"}) {
    HTTPRequest request;
    request.url = url;
    try {
      URLSessionHTTP().send(request);
      // Does not leave the test, so the remaining URLs are still tried.
      ADD_FAILURE() << url << " was sent";
    } catch (const VellamorError& error) {
      EXPECT_EQ(error.kind(), VellamorError::Kind::network) << url;
      EXPECT_STREQ(error.what(), "No HTTP response.") << url;
    }
  }
}

// libcurl is loaded at the first request: without it, a send fails as a network error
// that names the library, and nothing is sent.
TEST(URLSessionHTTPLibrary, AMissingLibraryIsANetworkFailureNamingIt) {
  // Creating the client must succeed even though the library does not exist; the error belongs to
  // send.
  URLSessionHTTP client("libvellamor-absent-curl.so.4");
  HTTPRequest request;
  request.url = "https://127.0.0.1:9/";
  // The same client is used twice, so a first failure must not leave it in a state where the
  // second send behaves differently.
  for (int attempt = 0; attempt < 2; ++attempt) {  // a failed load is tried again
    try {
      client.send(request);
      ADD_FAILURE() << "sent without libcurl";
    } catch (const VellamorError& error) {
      EXPECT_EQ(error.kind(), VellamorError::Kind::network);
      // Compares only the text up to the opening parenthesis, because what follows is the loader's
      // own wording and differs between systems.
      EXPECT_EQ(std::string(error.what())
                    .rfind("The network library did not start: The system library "
                           "libvellamor-absent-curl.so.4 could not be loaded (",
                           0),
                0u)
          << error.what();
    }
  }
}

}  // namespace
}  // namespace vellamor
