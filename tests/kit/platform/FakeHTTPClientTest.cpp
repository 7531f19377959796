// The fake client every connector test relies on: it must notice any difference from the
// scripted request, or those tests prove nothing.
#include "tests/support/FakeHTTPClient.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kit/base/VellamorError.h"

namespace vellamor {
namespace {

using testing::FakeHTTPClient;
using testing::FakeReply;

// Needs at least two headers, because the cases and the reordering test below use headers[0] and
// headers[1].
HTTPRequest scripted() {
  HTTPRequest request = testing::postJSONRequest("https://api.example/sync?a=1&b=2",
                                                 Json(Json::Object{{"count", 500}}),
                                                 {{"Authorization", "Basic abc"}});
  return request;
}

// Each change is applied to a fresh copy of the scripted request, so a case differs from the
// script in one respect.
struct DifferenceCase {
  const char* scenario;
  std::function<void(HTTPRequest&)> change;
};

class FakeHTTPClientNotices : public ::testing::TestWithParam<DifferenceCase> {};

TEST_P(FakeHTTPClientNotices, ADifferenceFromTheScript) {
  HTTPRequest sent = scripted();
  GetParam().change(sent);
  // The macro wants exactly one failure with this text. The block holds the client's whole life,
  // so a mismatch must be reported once and must not be reported again as an unsent request when
  // the client is destroyed.
  EXPECT_NONFATAL_FAILURE(
      {
        FakeHTTPClient http;
        http.expect(scripted(), FakeReply::text(200, "{}"));
        EXPECT_THROW(http.send(sent), VellamorError);
      },
      "request differs from the script");
}

INSTANTIATE_TEST_SUITE_P(
    Differences, FakeHTTPClientNotices,
    ::testing::Values(
        DifferenceCase{"Method", [](HTTPRequest& r) { r.method = "PUT"; }},
        DifferenceCase{"QueryOrder",
                       [](HTTPRequest& r) { r.url = "https://api.example/sync?b=2&a=1"; }},
        DifferenceCase{"HeaderValue", [](HTTPRequest& r) { r.headers[1].second = "Basic abd"; }},
        DifferenceCase{"MissingHeader", [](HTTPRequest& r) { r.headers.pop_back(); }},
        DifferenceCase{"ExtraHeader", [](HTTPRequest& r) { r.headers.emplace_back("X", "1"); }},
        DifferenceCase{"Body", [](HTTPRequest& r) { r.body = R"({"count":50})"; }},
        DifferenceCase{"NoBody", [](HTTPRequest& r) { r.body.reset(); }},
        DifferenceCase{"TimeOut",
                       [](HTTPRequest& r) { r.timeout = std::chrono::milliseconds(1000); }}),
    [](const ::testing::TestParamInfo<DifferenceCase>& info) {
      // The scenario becomes part of the test's name, so it must be unique and hold only letters
      // and digits.
      return std::string(info.param.scenario);
    });

TEST(FakeHTTPClient, MatchingRequestsGetTheirRepliesInOrder) {
  FakeHTTPClient http;
  http.expect(scripted(), FakeReply::text(500, ""))
      .expect(testing::getRequest("https://api.example/b"), FakeReply::failure("offline"));
  HTTPRequest sameWithOtherHeaderCase = scripted();
  // After the swap Authorization stands at index 0, where its name is then lower-cased. Neither
  // header order nor the case of a name may count as a difference, though a changed value does.
  std::swap(sameWithOtherHeaderCase.headers[0], sameWithOtherHeaderCase.headers[1]);
  sameWithOtherHeaderCase.headers[0].first = "authorization";

  EXPECT_EQ(http.send(sameWithOtherHeaderCase).status, 500);
  try {
    http.send(testing::getRequest("https://api.example/b"));
    // Not a fatal failure, so the counts below are still checked.
    ADD_FAILURE() << "the scripted failure was not thrown";
  } catch (const VellamorError& error) {
    EXPECT_STREQ(error.what(), "offline");
  }
  EXPECT_EQ(http.remaining(), 0u);
  // The request answered with a failure is recorded as well.
  EXPECT_EQ(http.received().size(), 2u);
}

TEST(FakeHTTPClient, JSONBodiesCompareAsValues) {
  FakeHTTPClient http;
  HTTPRequest expected = scripted();
  // Differs from the scripted body in spacing and in 500.0 for 500, so a comparison of text would
  // fail where one of parsed values passes.
  expected.body = R"({ "count" : 500.0 })";
  http.expectJSON(expected, FakeReply::json(200, Json(Json::Object{{"ok", true}})));
  EXPECT_EQ(http.send(scripted()).body, R"({"ok":true})");
}

TEST(FakeHTTPClient, UnscriptedAndUnsentRequestsFailTheTest) {
  EXPECT_NONFATAL_FAILURE(
      {
        FakeHTTPClient http;
        EXPECT_THROW(http.send(scripted()), VellamorError);
      },
      "unexpected request");
  // Nothing is sent here, so the failure can only come when the client is destroyed at the end of
  // the block. That is why the client lives inside the macro.
  EXPECT_NONFATAL_FAILURE(
      {
        FakeHTTPClient http;
        http.expect(scripted(), FakeReply{});
      },
      "expected request never sent");
}

}  // namespace
}  // namespace vellamor
