// The answer bubble's inline Markdown: what is styled, what stays literal, and that a
// model's text never becomes markup of its own.
#include "kit/ask/Markdown.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/ask/AskVellamor.h"

namespace vellamor {
namespace {

// The helpers fill StyledRun by position: text, strong, emphasis, code, link target. Reordering
// those members would silently change what every expectation below means, since three of them are
// flags.
StyledRun plain(std::string text) { return {std::move(text)}; }
StyledRun strong(std::string text) { return {std::move(text), true}; }
StyledRun em(std::string text) { return {std::move(text), false, true}; }
StyledRun code(std::string text) { return {std::move(text), false, false, true}; }
StyledRun link(std::string text, std::string url) {
  return {std::move(text), false, false, false, std::move(url)};
}

// Whole run lists are compared, so neighbouring text must also be joined: "\*not em\* \q" has to
// come back as one plain run, not one for each escape. A change of style inside a link splits it
// into runs that each carry the target. Links to http, https and mailto keep their target; the
// script, relative and file ones lose it but keep their text.
TEST(Markdown, InlineStylesOnly) {
  struct Case {
    const char* scenario;
    std::string text;
    std::vector<StyledRun> runs;
  } cases[] = {
      {"strong amount",
       "Spent **$45.00** at Cafe",
       {plain("Spent "), strong("$45.00"), plain(" at Cafe")}},
      {"emphasis both ways", "*one* and _two_", {em("one"), plain(" and "), em("two")}},
      {"strong and emphasis together", "***both***", {{"both", true, true}}},
      {"headings, lists and line breaks stay literal",
       "# Plan\n- Dining: $300\n1. Rent",
       {plain("# Plan\n- Dining: $300\n1. Rent")}},
      {"white space is kept", "  two  spaces\n\n  kept  ", {plain("  two  spaces\n\n  kept  ")}},
      {"code spans keep their text",
       "Run `a *b* c` now",
       {plain("Run "), code("a *b* c"), plain(" now")}},
      {"an unclosed code span is literal", "``a`", {plain("``a`")}},
      {"escapes", "\\*not em\\* \\q", {plain("*not em* \\q")}},
      {"delimiters between spaces are literal", "a * b * c", {plain("a * b * c")}},
      {"underscores inside words are literal", "snake_case_name", {plain("snake_case_name")}},
      {"unclosed strong is literal", "**unclosed", {plain("**unclosed")}},
      {"a web link",
       "See [the site](https://example.com/a?b=1) now",
       {plain("See "), link("the site", "https://example.com/a?b=1"), plain(" now")}},
      {"styles inside a link",
       "[**big** deal](http://x.test)",
       {{"big", true, false, false, "http://x.test"}, link(" deal", "http://x.test")}},
      {"a link with a title",
       "[mail](mailto:me@example.com \"Me\")",
       {link("mail", "mailto:me@example.com")}},
      {"a script link keeps only its text", "[click](javascript:alert(1))", {plain("click")}},
      {"a relative link keeps only its text", "[file](/etc/passwd)", {plain("file")}},
      {"a file link keeps only its text", "[f](file:///home/me)", {plain("f")}},
      {"an autolink",
       "<https://example.com>",
       {link("https://example.com", "https://example.com")}},
      {"an email autolink", "<me@example.com>", {link("me@example.com", "mailto:me@example.com")}},
      {"raw HTML is text",
       "<b>bold</b> & <script>x</script>",
       {plain("<b>bold</b> & <script>x</script>")}},
      {"brackets without a target are text", "[not a link] (x)", {plain("[not a link] (x)")}},
      {"a link inside brackets, then another link",
       "[x [a](https://a.test)] [b](https://b.test)",
       {plain("[x "), link("a", "https://a.test"), plain("] "), link("b", "https://b.test")}},
      {"no link inside a link",
       "[[a](https://a.test)](https://b.test)",
       {plain("["), link("a", "https://a.test"), plain("](https://b.test)")}},
      {"emphasis across a link boundary does not leak",
       "*a [b*](https://x.y)",
       {plain("*a "), link("b*", "https://x.y")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    const StyledText styled = AskVellamor::markdown(c.text);
    EXPECT_EQ(styled.runs, c.runs);
  }
}

TEST(Markdown, IllFormedTextComesBackPlain) {
  // The byte FF never occurs in UTF-8. The text then comes back untouched, its asterisks included,
  // instead of being styled in part. The escape ends at "*", which is not a hex digit.
  const std::string text = "**a\xFF**";
  EXPECT_EQ(parseInlineMarkdown(text).runs, std::vector<StyledRun>{plain(text)});
  // Empty text gives no runs, not one run with empty text.
  EXPECT_TRUE(parseInlineMarkdown("").runs.empty());
}

TEST(Markdown, HtmlEscapesEverythingTheModelWrote) {
  // Covers the three places where model text lands in HTML: strong text, a link target and code. A
  // bare quote in the target would end the href attribute early.
  const StyledText styled = parseInlineMarkdown(
      "**<img src=x onerror=alert(1)>** [it's](https://e.test/?q=\"a\"&b=<c>) `<i>`");
  EXPECT_EQ(styled.html(),
            "<span style=\"white-space: pre-wrap\"><b>&lt;img src=x onerror=alert(1)&gt;</b> "
            "<a href=\"https://e.test/?q=&quot;a&quot;&amp;b=&lt;c&gt;\">it&#39;s</a> "
            "<code>&lt;i&gt;</code></span>");
  // plain() drops the Markdown marks but does not escape, so its result is not meant to be placed
  // in HTML.
  EXPECT_EQ(styled.plain(), "<img src=x onerror=alert(1)> it's <i>");
}

// 200,000 characters holding 60,000 possible openers, none of which finds a partner that makes a
// style or link. A parser that searched back through all of them for each mark would slow down
// quadratically, and one that recursed could exhaust the stack.
TEST(Markdown, LongRunsOfUnmatchedMarksAreText) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "*a _b [c ";
  for (int i = 0; i < 20000; ++i) text += "]";
  EXPECT_EQ(parseInlineMarkdown(text).plain(), text);
}

}  // namespace
}  // namespace vellamor
