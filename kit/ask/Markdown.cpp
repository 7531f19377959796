// Inline Markdown after CommonMark's inline rules: backslash escapes, code spans, emphasis
// by delimiter runs (flanking rules and the rule of three), inline links and autolinks.
// Everything else is text.
#include "kit/ask/Markdown.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <list>
#include <optional>
#include <vector>

#include "kit/ledger/TextMatch.h"

namespace vellamor {

namespace {

// Turns one string of inline Markdown into a flat list of styled runs, which can then be read as
// plain text or written as HTML. The parser goes through the bytes once from left to right and
// builds a list of nodes, leaving emphasis runs and open brackets as provisional nodes because
// their meaning depends on what follows. A closing bracket settles the emphasis inside its link
// before wrapping it, and the end of the text settles the rest. Flattening then walks the tree,
// passing styles down and joining neighbours that look alike. Markup that finds no partner stays
// as the characters typed. Text that is not valid UTF-8 skips parsing altogether.
struct Node {
  // The last two kinds are provisional. A delimiter or bracket still in the tree after parsing is
  // shown as its remaining characters.
  enum class Kind { text, code, emphasis, strong, link, delimiter, bracket };
  Kind kind = Kind::text;
  std::string text;  // text and code: the content; delimiter and bracket: the characters
  std::string url;   // link
  std::list<Node> children;
  // Delimiter runs.
  int length = 0;
  // The length as typed, while length shrinks as characters are used up. The rule of three needs
  // the typed length, so this value must not change after delimiterRun() sets it.
  int originalLength = 0;
  // Set from the characters on both sides of the run. Both can be true, as for the middle run in
  // "a*b", and both can be false, as for an asterisk with spaces around it.
  bool canOpen = false;
  bool canClose = false;
};
using Nodes = std::list<Node>;

bool isAsciiPunctuation(char32_t c) {
  return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
         (c >= 0x7B && c <= 0x7E);
}

// Start and end of the text count as white space.
bool isWhitespace(std::int32_t c) {
  // Negative stands for the edge of the text. The text was checked as valid UTF-8 before parsing,
  // so the ICU macros give no negative value for a bad sequence that could be confused with it.
  if (c < 0) return true;
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r' ||
         u_charType(c) == U_SPACE_SEPARATOR;
}

bool isPunctuation(std::int32_t c) {
  if (c < 0) return false;
  if (c < 0x80) return isAsciiPunctuation(static_cast<char32_t>(c));
  // Symbols count along with punctuation, so a currency sign beyond ASCII is treated like "$",
  // which the ASCII ranges already include.
  return (U_GET_GC_MASK(c) & (U_GC_P_MASK | U_GC_S_MASK)) != 0;
}

bool allowedTarget(std::string_view url) {
  const std::string lowered = ledgertext::lowered(url.substr(0, 8));
  return lowered.starts_with("http://") || lowered.starts_with("https://") ||
         lowered.starts_with("mailto:");
}

class Parser {
 public:
  // The parser keeps a view, so the text has to outlive it. One parser serves one parse, since
  // parse() moves its nodes out.
  explicit Parser(std::string_view text) : s_(text) {}

  Nodes parse() {
    while (pos_ < s_.size()) {
      // Each handler moves pos_ forward by at least one byte even when its construct fails to
      // match, which is what ends this loop. The characters tested here must agree with special(),
      // or plainText() would swallow the start of a construct.
      switch (s_[pos_]) {
        case '\\':
          escape();
          break;
        case '`':
          codeSpan();
          break;
        case '*':
        case '_':
          delimiterRun();
          break;
        case '[':
          openBracket();
          break;
        case ']':
          closeBracket();
          break;
        case '<':
          autolink();
          break;
        default:
          plainText();
          break;
      }
    }
    // Runs inside links were settled by closeBracket() and now sit in the children of the link
    // nodes. This pass sees only the top level, so emphasis cannot pair across a link's edge.
    processEmphasis(nodes_.begin());
    return std::move(nodes_);
  }

 private:
  static bool special(char c) {
    return c == '\\' || c == '`' || c == '*' || c == '_' || c == '[' || c == ']' || c == '<';
  }

  void appendText(std::string_view text) {
    // Joining is limited to text nodes. An open bracket or a delimiter run keeps its own node,
    // because later steps still need to find and change it.
    if (!nodes_.empty() && nodes_.back().kind == Node::Kind::text) {
      nodes_.back().text.append(text);
    } else {
      Node node;
      node.text = std::string(text);
      nodes_.push_back(std::move(node));
    }
  }

  void plainText() {
    // The first byte is taken without a test because parse() has already ruled out a special one.
    // Every special character is ASCII, so a cut never falls inside a multi-byte character.
    std::size_t end = pos_ + 1;
    while (end < s_.size() && !special(s_[end])) ++end;
    appendText(s_.substr(pos_, end - pos_));
    pos_ = end;
  }

  void escape() {
    // Only ASCII punctuation can be escaped: "\*" gives a literal asterisk that never becomes a
    // delimiter, while "\n" typed as a backslash and a letter keeps both characters.
    if (pos_ + 1 < s_.size() && isAsciiPunctuation(static_cast<unsigned char>(s_[pos_ + 1]))) {
      appendText(s_.substr(pos_ + 1, 1));
      pos_ += 2;
    } else {
      appendText("\\");
      pos_ += 1;
    }
  }

  std::size_t runLength(std::size_t at, char c) const {
    std::size_t end = at;
    while (end < s_.size() && s_[end] == c) ++end;
    return end - at;
  }

  void codeSpan() {
    // A span closes only at a run of exactly the same length. In "``a`b``" the single backtick is
    // skipped as content and the code is "a`b". Backslashes inside have no special meaning.
    const std::size_t open = runLength(pos_, '`');
    for (std::size_t at = pos_ + open; at < s_.size();) {
      if (s_[at] != '`') {
        ++at;
        continue;
      }
      const std::size_t close = runLength(at, '`');
      if (close == open) {
        std::string content(s_.substr(pos_ + open, at - pos_ - open));
        for (char& c : content) {
          if (c == '\n') c = ' ';
        }
        // One space is dropped from each end so that code can begin or end with a backtick: "` ``
        // `" gives two backticks. Content made only of spaces is kept whole.
        if (content.size() >= 2 && content.front() == ' ' && content.back() == ' ' &&
            content.find_first_not_of(' ') != std::string::npos) {
          content = content.substr(1, content.size() - 2);
        }
        Node node;
        node.kind = Node::Kind::code;
        node.text = std::move(content);
        nodes_.push_back(std::move(node));
        pos_ = at + close;
        return;
      }
      // A run of another length is passed over as a unit; stepping one byte at a time would let
      // its tail match as a shorter run.
      at += close;
    }
    // Without a closing run the whole opening run becomes text, so its last backticks are not
    // tried again as a shorter opening.
    appendText(s_.substr(pos_, open));
    pos_ += open;
  }

  std::int32_t codePointBefore(std::size_t at) const {
    if (at == 0) return -1;
    std::int32_t index = static_cast<std::int32_t>(at);
    UChar32 c = 0;
    // U8_PREV steps back over a whole character, so the flanking tests see a real code point and
    // not the last byte of one.
    U8_PREV(reinterpret_cast<const std::uint8_t*>(s_.data()), 0, index, c);
    return c;
  }

  std::int32_t codePointAt(std::size_t at) const {
    if (at >= s_.size()) return -1;
    std::int32_t index = static_cast<std::int32_t>(at);
    UChar32 c = 0;
    U8_NEXT(reinterpret_cast<const std::uint8_t*>(s_.data()), index,
            static_cast<std::int32_t>(s_.size()), c);
    return c;
  }

  void delimiterRun() {
    const char c = s_[pos_];
    const std::size_t length = runLength(pos_, c);
    const std::int32_t before = codePointBefore(pos_);
    const std::int32_t after = codePointAt(pos_ + length);
    // A run is left-flanking when it leans on the text after it. Next to punctuation that also
    // needs white space or punctuation on the outer side. The next test mirrors this for the text
    // before the run.
    const bool left = !isWhitespace(after) &&
                      (!isPunctuation(after) || isWhitespace(before) || isPunctuation(before));
    const bool right = !isWhitespace(before) &&
                       (!isPunctuation(before) || isWhitespace(after) || isPunctuation(after));
    Node node;
    node.kind = Node::Kind::delimiter;
    node.text = std::string(length, c);
    node.length = node.originalLength = static_cast<int>(length);
    if (c == '*') {
      node.canOpen = left;
      node.canClose = right;
    } else {
      // Underscores are stricter inside words. In "snake_case" the run flanks both sides with
      // letters around it, so it can neither open nor close and stays visible; an asterisk in the
      // same place could do both.
      node.canOpen = left && (!right || isPunctuation(before));
      node.canClose = right && (!left || isPunctuation(after));
    }
    nodes_.push_back(std::move(node));
    pos_ += length;
  }

  void openBracket() {
    Node node;
    node.kind = Node::Kind::bracket;
    node.text = "[";
    nodes_.push_back(std::move(node));
    // The iterator is kept so the matching "]" can find this node again. It stays valid while
    // nodes are added after it, since the nodes live in a std::list.
    brackets_.push_back(std::prev(nodes_.end()));
    pos_ += 1;
  }

  void closeBracket() {
    if (brackets_.empty()) {
      appendText("]");
      pos_ += 1;
      return;
    }
    const Nodes::iterator bracket = brackets_.back();
    brackets_.pop_back();
    // After the pop, the size equals the popped bracket's index, so it is active when that index
    // is at or above the limit. With two brackets open and a limit of 1, the inner one at index 1
    // can start a link and the outer one at index 0 cannot.
    const bool active = brackets_.size() >= inactiveBelow_;
    // The limit may not exceed the number of open brackets, or a bracket opened later would count
    // as inactive from the start.
    inactiveBelow_ = std::min(inactiveBelow_, brackets_.size());
    std::optional<std::pair<std::string, std::size_t>> tail;
    if (active) tail = linkTail(pos_ + 1);
    if (!tail) {
      bracket->kind = Node::Kind::text;  // the "[" stays as written
      appendText("]");
      pos_ += 1;
      return;
    }
    // Emphasis inside the link has to be settled before the nodes move, because the pass works on
    // nodes_ from the given place to its end.
    processEmphasis(std::next(bracket));
    Node link;
    link.kind = Node::Kind::link;
    link.url = std::move(tail->first);
    // Splicing moves the nodes without copying. Everything after the bracket belongs to the link,
    // since the "]" is the newest thing read. The bracket node itself is then erased, so it is not
    // shown.
    link.children.splice(link.children.end(), nodes_, std::next(bracket), nodes_.end());
    nodes_.erase(bracket);
    // Links do not nest: no bracket still open can start one.
    inactiveBelow_ = brackets_.size();
    nodes_.push_back(std::move(link));
    pos_ = tail->second;
  }

  std::size_t skipSpaces(std::size_t at) const {
    bool newline = false;
    while (at < s_.size()) {
      const char c = s_[at];
      if (c == ' ' || c == '\t') {
        ++at;
      } else if (c == '\n' && !newline) {
        // One line break is accepted among the spaces. A second stops the skip, and linkTail()
        // then finds a line feed where it needs ")" or a title and gives up.
        newline = true;
        ++at;
      } else {
        break;
      }
    }
    return at;
  }

  // "(destination "title")" after a closing bracket: the destination with its escapes
  // resolved and the position after the ")".
  std::optional<std::pair<std::string, std::size_t>> linkTail(std::size_t at) const {
    // The "(" has to follow the "]" directly. Any failure here returns nothing and leaves pos_
    // alone, so closeBracket() can treat the bracket as text and parsing resumes right after the
    // "]".
    if (at >= s_.size() || s_[at] != '(') return std::nullopt;
    at = skipSpaces(at + 1);
    std::string url;
    if (at < s_.size() && s_[at] == '<') {
      ++at;
      while (true) {
        // The angle form may contain spaces and unbalanced parentheses, but a line break, another
        // "<" or the end of the text makes it invalid.
        if (at >= s_.size() || s_[at] == '\n' || s_[at] == '<') return std::nullopt;
        if (s_[at] == '>') break;
        if (s_[at] == '\\' && at + 1 < s_.size() &&
            isAsciiPunctuation(static_cast<unsigned char>(s_[at + 1]))) {
          ++at;
        }
        url += s_[at++];
      }
      ++at;
    } else {
      int depth = 0;
      while (at < s_.size()) {
        const unsigned char c = static_cast<unsigned char>(s_[at]);
        if (c <= 0x20 || c == 0x7F) break;
        if (c == '\\' && at + 1 < s_.size() &&
            isAsciiPunctuation(static_cast<unsigned char>(s_[at + 1]))) {
          url += s_[at + 1];
          at += 2;
          continue;
        }
        if (c == '(') {
          if (++depth > 32) return std::nullopt;
        } else if (c == ')') {
          // A ")" at depth zero ends the link, while balanced pairs belong to the address:
          // "(a(b)c)" gives "a(b)c". A pair left open rejects the link, as does nesting beyond 32.
          if (depth == 0) break;
          --depth;
        }
        url += static_cast<char>(c);
        ++at;
      }
      if (depth != 0) return std::nullopt;
    }
    const std::size_t afterDestination = at;
    at = skipSpaces(at);
    // A title needs white space before it, hence the comparison of the two positions. It is
    // skipped and not stored, but must be complete for the link to count.
    if (at < s_.size() && at > afterDestination &&
        (s_[at] == '"' || s_[at] == '\'' || s_[at] == '(')) {
      const char close = s_[at] == '(' ? ')' : s_[at];
      ++at;
      while (at < s_.size() && s_[at] != close) {
        // The escaped character is stepped over with its backslash, so an escaped quote does not
        // end the title.
        if (s_[at] == '\\' && at + 1 < s_.size()) ++at;
        ++at;
      }
      if (at >= s_.size()) return std::nullopt;
      at = skipSpaces(at + 1);
    }
    if (at >= s_.size() || s_[at] != ')') return std::nullopt;
    return std::make_pair(std::move(url), at + 1);
  }

  static bool schemeChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '.' || c == '-';
  }

  static bool emailChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view(".!#$%&'*+/=?^_`{|}~-").find(c) != std::string_view::npos;
  }

  static bool domainChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.';
  }

  void autolink() {
    const std::size_t close = s_.find('>', pos_ + 1);
    if (close != std::string_view::npos) {
      const std::string_view inside = s_.substr(pos_ + 1, close - pos_ - 1);
      std::optional<std::string> url;
      const std::size_t colon = inside.find(':');
      // The colon's index is also the scheme's length, so a scheme needs 2 to 32 characters.
      // Testing that first also guarantees that inside[0] exists. Spaces and control characters
      // anywhere rule the address out.
      const bool uri =
          colon != std::string_view::npos && colon >= 2 && colon <= 32 &&
          ((inside[0] >= 'a' && inside[0] <= 'z') || (inside[0] >= 'A' && inside[0] <= 'Z')) &&
          std::all_of(inside.begin(), inside.begin() + colon, schemeChar) &&
          std::none_of(inside.begin(), inside.end(), [](char c) {
            return static_cast<unsigned char>(c) <= 0x20 || c == '<' || c == 0x7F;
          });
      if (uri) url = std::string(inside);
      const std::size_t at = inside.find('@');
      // The mail form is tried only when the address form failed. Neither character set contains
      // "@", so a second one is refused. The domain may not start with a dot or hyphen, nor end
      // with a dot.
      if (!url && at != std::string_view::npos && at > 0 && at + 1 < inside.size() &&
          std::all_of(inside.begin(), inside.begin() + at, emailChar) &&
          std::all_of(inside.begin() + at + 1, inside.end(), domainChar) && inside.back() != '.' &&
          inside[at + 1] != '.' && inside[at + 1] != '-') {
        url = "mailto:" + std::string(inside);
      }
      if (url) {
        Node text;
        text.text = std::string(inside);
        Node link;
        link.kind = Node::Kind::link;
        link.url = std::move(*url);
        link.children.push_back(std::move(text));
        nodes_.push_back(std::move(link));
        pos_ = close + 1;
        return;
      }
    }
    // Only the "<" becomes text, so whatever follows is still parsed for other markup.
    appendText("<");
    pos_ += 1;
  }

  // Matches the delimiter runs from `bottom` to the end into emphasis and strong nodes.
  void processEmphasis(Nodes::iterator bottom) {
    struct Delimiter {
      Nodes::iterator node;
      bool removed = false;
    };
    std::vector<Delimiter> stack;
    for (auto it = bottom; it != nodes_.end(); ++it) {
      if (it->kind == Node::Kind::delimiter) stack.push_back({it});
    }
    // Per closer kind (character, can open, length mod 3): openers at or below this index
    // are known not to match, which keeps the search linear.
    std::array<std::ptrdiff_t, 12> openersBottom;
    openersBottom.fill(-1);

    for (std::size_t c = 0; c < stack.size();) {
      Node& closer = *stack[c].node;
      if (stack[c].removed || !closer.canClose) {
        ++c;
        continue;
      }
      const std::size_t key = (closer.text[0] == '*' ? 0 : 6) + (closer.canOpen ? 3 : 0) +
                              static_cast<std::size_t>(closer.originalLength % 3);
      std::ptrdiff_t found = -1;
      // The search goes backwards, so the nearest fitting opener wins.
      for (std::ptrdiff_t o = static_cast<std::ptrdiff_t>(c) - 1; o > openersBottom[key]; --o) {
        if (stack[o].removed) continue;
        const Node& opener = *stack[o].node;
        if (!opener.canOpen || opener.text[0] != closer.text[0]) continue;
        const int sum = opener.originalLength + closer.originalLength;
        // The rule of three: in "*a**b*" the middle run could open or close, and 1 + 2 is
        // divisible by 3, so it pairs with neither end. The outer two then match and the double
        // asterisk stays as text.
        if ((opener.canClose || closer.canOpen) && sum % 3 == 0 &&
            !(opener.originalLength % 3 == 0 && closer.originalLength % 3 == 0)) {
          continue;
        }
        found = o;
        break;
      }
      if (found < 0) {
        openersBottom[key] = static_cast<std::ptrdiff_t>(c) - 1;
        // A closer that cannot open has no further use. One that can open stays in the stack for
        // closers further on.
        if (!closer.canOpen) stack[c].removed = true;
        ++c;
        continue;
      }

      Node& opener = *stack[found].node;
      // Two characters from each side make strong, one makes emphasis. For "***a***" the first
      // round takes two and leaves one on each side, and the next puts emphasis around the strong
      // node.
      const int use = opener.length >= 2 && closer.length >= 2 ? 2 : 1;
      opener.length -= use;
      opener.text.resize(static_cast<std::size_t>(opener.length));
      closer.length -= use;
      closer.text.resize(static_cast<std::size_t>(closer.length));

      Node wrapped;
      wrapped.kind = use == 2 ? Node::Kind::strong : Node::Kind::emphasis;
      // Takes the nodes strictly between the two runs. Leftover characters of the opener stay
      // before the new node and those of the closer after it, so later rounds wrap around it.
      wrapped.children.splice(wrapped.children.end(), nodes_, std::next(stack[found].node),
                              stack[c].node);
      nodes_.insert(stack[c].node, std::move(wrapped));
      // Runs between the pair now lie inside the new node. Matching one with a run outside would
      // make the nesting overlap.
      for (std::size_t i = static_cast<std::size_t>(found) + 1; i < c; ++i) stack[i].removed = true;
      if (opener.length == 0) stack[found].removed = true;
      // The index moves on only when the closer is used up; otherwise the same run looks for
      // another opener. An emptied run stays in the list with no text, and append() later drops
      // it.
      if (closer.length == 0) {
        stack[c].removed = true;
        ++c;
      }
    }
  }

  std::string_view s_;
  std::size_t pos_ = 0;
  // A list, because brackets_ and the emphasis stack hold iterators that must survive insertions
  // and splices around them.
  Nodes nodes_;
  // The open brackets, innermost last; those below inactiveBelow_ can no longer start a
  // link.
  std::vector<Nodes::iterator> brackets_;
  std::size_t inactiveBelow_ = 0;
};

struct Style {
  bool strong = false;
  bool emphasis = false;
  bool code = false;
  std::string link;
};

void append(StyledText& out, std::string_view text, const Style& style) {
  if (text.empty()) return;
  if (!out.runs.empty()) {
    StyledRun& last = out.runs.back();
    // Runs that look the same are joined, so "a_b", parsed as three nodes, comes out as one run.
    // Without this, text would be split at every unmatched marker.
    if (last.strong == style.strong && last.emphasis == style.emphasis && last.code == style.code &&
        last.link == style.link) {
      last.text.append(text);
      return;
    }
  }
  out.runs.push_back(
      StyledRun{std::string(text), style.strong, style.emphasis, style.code, style.link});
}

// Each level works on its own copy of the style, so what a node switches on ends with its children
// and does not leak to its siblings.
void flatten(const Nodes& nodes, const Style& style, StyledText& out) {
  for (const Node& node : nodes) {
    switch (node.kind) {
      case Node::Kind::text:
      case Node::Kind::delimiter:
      case Node::Kind::bracket:
        append(out, node.text, style);
        break;
      case Node::Kind::code: {
        Style inner = style;
        inner.code = true;
        append(out, node.text, inner);
        break;
      }
      case Node::Kind::emphasis:
      case Node::Kind::strong: {
        Style inner = style;
        (node.kind == Node::Kind::strong ? inner.strong : inner.emphasis) = true;
        flatten(node.children, inner, out);
        break;
      }
      case Node::Kind::link: {
        Style inner = style;
        // A target outside the allowed schemes is not stored, but the link's text is still shown.
        // The style then keeps the link it came with, which is empty unless this link lies inside
        // another one.
        if (allowedTarget(node.url)) inner.link = node.url;
        flatten(node.children, inner, out);
        break;
      }
    }
  }
}

bool wellFormed(std::string_view text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto size = static_cast<std::int32_t>(text.size());
  for (std::int32_t i = 0; i < size;) {
    UChar32 c = 0;
    U8_NEXT(bytes, i, size, c);
    // U8_NEXT sets a negative value for an ill-formed sequence, including one cut off at the end
    // of the text.
    if (c < 0) return false;
  }
  return true;
}

// Both kinds of quotes are escaped as well, so the result fits between tags and inside a quoted
// attribute such as the href in html().
void escapeInto(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
}

}  // namespace

StyledText parseInlineMarkdown(std::string_view text) {
  StyledText out;
  // The ICU macros index with 32-bit integers, so longer text cannot be parsed. It is returned as
  // one unstyled run with its bytes unchanged, as is ill-formed text. Empty input gives no runs.
  if (text.size() > static_cast<std::size_t>(INT32_MAX) || !wellFormed(text)) {
    append(out, text, Style{});
    return out;
  }
  flatten(Parser(text).parse(), Style{}, out);
  return out;
}

std::string StyledText::plain() const {
  std::string text;
  // Link targets are left out; only the visible text is joined.
  for (const StyledRun& run : runs) text += run.text;
  return text;
}

std::string StyledText::html() const {
  // The style keeps line breaks and repeated spaces, which HTML would otherwise fold into single
  // spaces.
  std::string out = "<span style=\"white-space: pre-wrap\">";
  for (const StyledRun& run : runs) {
    // Tags open and close within each run, in mirrored order, so they nest properly whatever the
    // next run's style is. A link whose text changes style halfway becomes two anchors with the
    // same target.
    if (!run.link.empty()) {
      out += "<a href=\"";
      escapeInto(out, run.link);
      out += "\">";
    }
    if (run.strong) out += "<b>";
    if (run.emphasis) out += "<i>";
    if (run.code) out += "<code>";
    escapeInto(out, run.text);
    if (run.code) out += "</code>";
    if (run.emphasis) out += "</i>";
    if (run.strong) out += "</b>";
    if (!run.link.empty()) out += "</a>";
  }
  return out + "</span>";
}

}  // namespace vellamor
