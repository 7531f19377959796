// Finding secrets in a provider's text by what it decodes to. The spellings of each
// provider's secrets through the whole sync are in tests/app/cli/SyncSecretsTest.cpp; these
// are the decoder's own edges.
#include "kit/banks/Redaction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/base/Digest.h"

namespace vellamor {
namespace {

TEST(Redaction, FindsSecretsByWhatTheTextDecodesTo) {
  struct Case {
    const char* name;
    std::vector<std::string> secrets;
    std::string text;
    std::string redacted;
  };
  const std::string pair = base64Encode("user:secret-password");  // "…Q=" padded
  const Case cases[] = {
      {"no secrets", {}, "anything secret-password", "anything secret-password"},
      {"a secret too short to look for", {"short"}, "a short word", "a short word"},
      {"nothing to find", {"secret-password"}, "HTTP 500 from bridge", "HTTP 500 from bridge"},
      {"every occurrence",
       {"secret-password"},
       "secret-password and secret-password!",
       "••• and •••!"},
      {"some bytes escaped, in both cases",
       {"secret-password"},
       "pw=secret%2dpass%77ord.",
       "pw=•••."},
      {"a secret and one inside it, one mark",
       {"https://u:secret-password@x", "secret-password"},
       "sent to https://u:secret-password@x/accounts",
       "sent to •••/accounts"},
      {"touching finds, one mark",
       {"first-secret", "second-secret"},
       "first-secretsecond-secret end",
       "••• end"},
      {"a percent sign that escapes nothing stays",
       {"secret-password"},
       "100% secret-password%z",
       "100% •••%z"},
      {"escaped as in JSON text",
       {"organizations/12/apiKeys/34"},
       R"(kid organizations\/12\/api\u004beys\/34)",
       "kid •••"},
      {"base64 of a pair that holds it, padding and all",
       {"secret-password"},
       "Basic " + pair + " refused",
       "Basic ••• refused"},
      {"base64 with its padding percent-encoded",
       {"secret-password"},
       "auth=" + pair.substr(0, pair.size() - 1) + "%3D;",
       "auth=•••;"},
      {"base64 of a percent-encoded secret",
       {"secret:pass"},
       "token " + base64Encode("secret%3Apass") + " bad",
       "token ••• bad"},
      {"a run that holds base64 of it goes whole",
       {"secret-password"},
       "x-" + base64Encode("??secret-password") + ".",
       "•••."},
  };
  for (const Case& c : cases) {
    Redaction redaction;
    redaction.add(c.secrets);
    EXPECT_EQ(redaction.apply(c.text), c.redacted) << c.name;
  }
}

// A token may start at any character of a longer run of base64 characters: every start
// finds it.
TEST(Redaction, Base64InAnyAlignmentOfALongerRun) {
  Redaction redaction;
  redaction.add("secret-password");
  const std::string token = base64Encode("secret-password");
  for (const std::string prefix : {"", "A", "AB", "ABC", "ABCD", "ABCDE"}) {
    EXPECT_EQ(redaction.apply("id " + prefix + token + " end"), "id ••• end") << prefix;
  }
}

}  // namespace
}  // namespace vellamor
