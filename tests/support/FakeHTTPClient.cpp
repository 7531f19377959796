/*
 * Plays back scripted HTTP exchanges in the order they were queued and turns a departure from the
 * script into a test failure. The expect calls append to a queue; send() records the request,
 * takes the front exchange under the mutex, then compares and answers outside it. Failures are
 * reported with ADD_FAILURE, which does not stop the test, so send() also throws to keep the
 * caller from going on without a valid reply.
 */
#include "tests/support/FakeHTTPClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <exception>
#include <utility>

#include "kit/base/VellamorError.h"

namespace vellamor::testing {
namespace {

// Lower-cases names and sorts the pairs so that plain vector equality ignores name case and order:
// "B: 1", "a: 2" becomes "a: 2", "b: 1". Values keep their case, and duplicates stay, so a header
// sent twice must be scripted twice.
std::vector<HTTPHeader> normalisedHeaders(const std::vector<HTTPHeader>& headers) {
  std::vector<HTTPHeader> result;
  for (const auto& [name, value] : headers) {
    std::string lower = name;
    // Taking unsigned char matters: std::tolower is undefined for a negative char.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    result.emplace_back(std::move(lower), value);
  }
  std::sort(result.begin(), result.end());
  return result;
}

// An absent body matches only an absent one, not an empty string. Text that does not parse counts
// as a mismatch, even when both sides are identical.
bool sameJSONBody(const std::optional<std::string>& expected,
                  const std::optional<std::string>& actual) {
  if (!expected || !actual) return expected == actual;
  try {
    return Json::parse(*expected) == Json::parse(*actual);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

FakeReply FakeReply::json(int status, const Json& body) { return text(status, body.dump()); }

FakeReply FakeReply::text(int status, std::string body) {
  FakeReply reply;
  reply.status = status;
  reply.body = std::move(body);
  return reply;
}

// The status keeps its default of 200, but send() throws before reading it.
FakeReply FakeReply::failure(std::string sentence) {
  FakeReply reply;
  reply.transportFailure = std::move(sentence);
  return reply;
}

FakeHTTPClient::~FakeHTTPClient() {
  for (const Exchange& exchange : script_) {
    ADD_FAILURE() << "expected request never sent:\n" << describe(exchange.request);
  }
}

FakeHTTPClient& FakeHTTPClient::expect(HTTPRequest request, FakeReply reply) {
  std::lock_guard lock(mutex_);
  script_.push_back({std::move(request), std::move(reply), false});
  return *this;
}

FakeHTTPClient& FakeHTTPClient::expectJSON(HTTPRequest request, FakeReply reply) {
  std::lock_guard lock(mutex_);
  script_.push_back({std::move(request), std::move(reply), true});
  return *this;
}

HTTPResponse FakeHTTPClient::send(const HTTPRequest& request) {
  Exchange exchange;
  {
    std::lock_guard lock(mutex_);
    // Recorded before any check, so received() also holds requests that were refused.
    received_.push_back(request);
    if (script_.empty()) {
      ADD_FAILURE() << "unexpected request:\n" << describe(request);
      throw VellamorError::network("FakeHTTPClient: no answer scripted for this request.");
    }
    // The exchange is used up even if the comparison fails, so the next request meets the next
    // exchange and the destructor does not report this one again.
    exchange = std::move(script_.front());
    script_.pop_front();
  }
  const HTTPRequest& expected = exchange.request;
  const bool bodyMatches =
      exchange.jsonBody ? sameJSONBody(expected.body, request.body) : expected.body == request.body;
  const bool matches = expected.method == request.method && expected.url == request.url &&
                       normalisedHeaders(expected.headers) == normalisedHeaders(request.headers) &&
                       expected.timeout == request.timeout && bodyMatches;
  if (!matches) {
    ADD_FAILURE() << "request differs from the script\nexpected:\n"
                  << describe(expected) << "actual:\n"
                  << describe(request);
    throw VellamorError::network("FakeHTTPClient: the request differs from the script.");
  }
  // Comes after the comparison, so a scripted failure still requires the right request.
  if (exchange.reply.transportFailure) {
    throw VellamorError::network(*exchange.reply.transportFailure);
  }
  return HTTPResponse{exchange.reply.status, exchange.reply.headers, exchange.reply.body};
}

std::vector<HTTPRequest> FakeHTTPClient::received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

std::size_t FakeHTTPClient::remaining() const {
  std::lock_guard lock(mutex_);
  return script_.size();
}

HTTPRequest getRequest(std::string url, std::vector<HTTPHeader> headers) {
  HTTPRequest request;
  request.method = "GET";
  request.url = std::move(url);
  request.headers = std::move(headers);
  return request;
}

HTTPRequest postJSONRequest(std::string url, const Json& body, std::vector<HTTPHeader> headers) {
  HTTPRequest request;
  request.method = "POST";
  request.url = std::move(url);
  request.headers.emplace_back("Content-Type", "application/json");
  // Appended without replacing: a Content-Type passed in `headers` becomes a second one.
  request.headers.insert(request.headers.end(), headers.begin(), headers.end());
  request.body = body.dump();
  return request;
}

std::string describe(const HTTPRequest& request) {
  std::string text = "  " + request.method + " " + request.url + "\n";
  for (const auto& [name, value] : request.headers) text += "  " + name + ": " + value + "\n";
  text += "  time-out: " + std::to_string(request.timeout.count()) + " ms\n";
  text += request.body ? "  body: " + *request.body + "\n" : "  no body\n";
  return text;
}

}  // namespace vellamor::testing
