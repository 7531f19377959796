// Styled text for the assistant's chat bubble: an answer's inline Markdown (emphasis,
// strong emphasis, code spans, links) turned into runs of text with their styles. Block
// syntax (line breaks, list markers, headings, quotes) and raw HTML stay literal text, and
// white space is kept as written.
//
// A model's reply is outside input: the runs hold plain text only, html() escapes every
// character that could start markup, and a link keeps its target only for http, https and
// mailto addresses (any other target, a relative one included, leaves its text unlinked).
//
// Pure functions and plain values, safe from any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vellamor {

struct StyledRun {
  std::string text;
  bool strong = false;
  bool emphasis = false;
  bool code = false;
  std::string link;  // the target address; empty when the run is not a link

  bool operator==(const StyledRun&) const = default;
};

struct StyledText {
  // Adjacent runs of the same style are merged; no run is empty.
  std::vector<StyledRun> runs;

  // The text without styles.
  std::string plain() const;
  // Rich text for a text view: escaped, white space kept ("white-space: pre-wrap"), styles
  // as <b>, <i>, <code> and <a href>.
  std::string html() const;

  bool operator==(const StyledText&) const = default;
};

// Parses inline Markdown. Never fails: text that is not well-formed UTF-8 comes back as one
// plain run.
StyledText parseInlineMarkdown(std::string_view text);

}  // namespace vellamor
