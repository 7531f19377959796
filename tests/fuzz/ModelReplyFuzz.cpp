// A model's reply is outside input: its text is styled for the chat bubble, its lines are
// read as category guesses, and a web model's response body drives the tool loop.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "kit/ask/AskVellamor.h"
#include "kit/ask/Markdown.h"
#include "kit/ask/SmartModel.h"
#include "kit/base/Clock.h"
#include "kit/base/VellamorError.h"
#include "kit/platform/HTTPClient.h"
#include "kit/platform/MemoryKeychain.h"
#include "tests/fuzz/FuzzHarnesses.h"

namespace vellamor::fuzz {
namespace {

// http, https or mailto, in any letter case.
bool allowedLink(std::string_view url) {
  std::string scheme(url.substr(0, url.find(':') == std::string_view::npos ? 0 : url.find(':')));
  for (char& c : scheme) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return scheme == "http" || scheme == "https" || scheme == "mailto";
}

// The rich text holds our own tags only; everything the model wrote is escaped.
void checkHtml(const std::string& html) {
  // No tag in the list is a prefix of another, so at most one can match at a given position.
  static constexpr std::string_view tags[] = {"<span style=\"white-space: pre-wrap\">",
                                              "</span>",
                                              "<b>",
                                              "</b>",
                                              "<i>",
                                              "</i>",
                                              "<code>",
                                              "</code>",
                                              "</a>"};
  // The scan jumps from one angle bracket to the next. An accepted tag is skipped whole, so its
  // own closing > is never seen; a > that the scan does land on belongs to no tag and fails.
  for (std::size_t at = html.find_first_of("<>"); at != std::string::npos;
       at = html.find_first_of("<>", at)) {
    require(html[at] == '<', "a bare > in the rich text");
    const std::string_view rest = std::string_view(html).substr(at);
    std::size_t length = 0;
    for (std::string_view tag : tags) {
      if (rest.starts_with(tag)) length = tag.size();
    }
    // A link tag varies in its target, so it is measured instead of listed. The opening text is 9
    // characters long, the target runs to the first quote followed by >, and the 2 added below
    // covers that pair.
    if (length == 0 && rest.starts_with("<a href=\"")) {
      const std::size_t close = rest.find("\">");
      require(close != std::string_view::npos, "an unclosed link tag");
      const std::string_view value = rest.substr(9, close - 9);
      // The target cannot hold the closing pair, but it could still hold a lone quote that ends
      // the attribute early, as in a" b, or a stray angle bracket.
      require(value.find_first_of("<>\"") == std::string_view::npos,
              "an unescaped character in a link target");
      length = close + 2;
    }
    // Length is still 0 when neither the list nor the link form matched. Requiring more than 0
    // also means the scan moves forward on each turn.
    require(length > 0, "markup the model wrote reached the rich text");
    at += length;
  }
}

// Answers every request with the same body.
class EchoClient final : public HTTPClient {
 public:
  explicit EchoClient(std::string_view body) : body_(body) {}
  HTTPResponse send(const HTTPRequest&) override {
    // Counted for the caller, which checks after the answer how many rounds the tool loop took.
    ++requests;
    return HTTPResponse{200, {}, body_};
  }
  int requests = 0;

 private:
  std::string body_;
};

}  // namespace

// Runs one input through three readers in turn: the inline styling, the line-by-line category
// parser, and the tool loop of both web providers. The checks are properties that must hold for
// any bytes, since no expected output is known.
void fuzzModelReply(std::string_view input) {
  const StyledText styled = parseInlineMarkdown(input);
  for (const StyledRun& run : styled.runs) {
    require(!run.text.empty(), "an empty run");
    // An empty link marks a run that is not a link, so the scheme is tested just for runs that
    // carry one.
    require(run.link.empty() || allowedLink(run.link), "a link to an unsafe target");
  }
  // Styling may drop markers but not add characters, so the plain text can at most be as long as
  // the input.
  require(styled.plain().size() <= input.size(), "styling added text");
  checkHtml(styled.html());

  for (const std::string& amount : SmartModel::dollarAmounts(input)) {
    // The shortest amount accepted is a dollar sign and one digit, such as "$5". The size is
    // tested first so that reading index 1 stays in range.
    require(amount.size() >= 2 && amount[0] == '$' && amount[1] >= '0' && amount[1] <= '9',
            "a dollar amount that is not one");
    require(input.find(amount) != std::string_view::npos, "a dollar amount not in the text");
  }

  // The reply as category lines for a batch of two.
  Ledger empty;
  // Static, so the two entries are built once and reused for each input; the batch below holds
  // plain pointers to them.
  static const LedgerEntry first = [] {
    LedgerEntry entry;
    entry.transaction.id = "one";
    entry.name = "One";
    return entry;
  }();
  static const LedgerEntry second = [] {
    LedgerEntry entry;
    entry.transaction.id = "two";
    entry.name = "Two";
    return entry;
  }();
  const std::vector<const LedgerEntry*> batch = {&first, &second};
  // The std::less<> comparator lets the set be searched with a string_view without building a
  // string.
  const std::set<std::string, std::less<>> allowed = {"dining", "groceries"};
  std::string_view rest = input;
  // Cuts the input at newlines. "a\n\nb" gives "a", an empty line and "b", while a newline at the
  // very end adds no further line.
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (const auto suggestion =
            SmartModel::parseReplyLine(line, batch, allowed, empty.workspace().categories)) {
      // A line that yields no suggestion is fine. One that does must name an entry of the batch
      // and a category that was offered, whatever the reply claimed.
      require(suggestion->entryID == "one" || suggestion->entryID == "two",
              "a suggestion for an entry outside the batch");
      require(allowed.contains(suggestion->categoryID), "a suggestion for a category not offered");
    }
  }

  // The reply as a web model's response body, every round.
  MemoryKeychain keychain;
  // Both providers get a key, so the loop below can reach the HTTP client for either of them.
  keychain.write("key", Keychain::Item::claudeKey());
  keychain.write("key", Keychain::Item::openAIKey());
  for (const AskProvider provider : {AskProvider::claude, AskProvider::openai}) {
    // A new client for each provider, so the request count starts at 0 both times.
    EchoClient http(input);
    const AskVellamor assistant(http, keychain, OnDeviceModel::system(),
                                Clock::fixed(Timestamp(std::chrono::seconds(1'773'576'000))));
    try {
      // The answer's text is not checked. What matters is that the loop ends, and that a failure
      // is a VellamorError of the network kind.
      assistant.answer("What did I spend?", empty, provider, std::nullopt);
    } catch (const VellamorError& error) {
      require(error.kind() == VellamorError::Kind::network, "a loop failed other than by rounds");
    }
    // Reached after a caught error too, so the limit of six requests holds for failed loops as
    // well as for answered ones.
    require(http.requests >= 1 && http.requests <= 6, "more than six requests");
  }
}

}  // namespace vellamor::fuzz
