#include "kit/store/EditsFileScan.h"

#include <simdjson.h>

#include <cstdint>
#include <exception>
#include <span>
#include <string>

#include "kit/base/Decimal.h"
#include "kit/base/Timestamp.h"

namespace vellamor {

namespace {

enum class Kind : std::uint8_t { text, boolean, date, decimal, texts, splits };

struct Field {
  std::string_view key;
  Kind kind;
  bool required;
};

// The keys of TransactionEdit::toJson and Split::toJson, in the sorted order the writer
// puts them in.
constexpr Field editFields[] = {
    {"categoryID", Kind::text, false},  {"device", Kind::text, true},
    {"excluded", Kind::boolean, false}, {"name", Kind::text, false},
    {"note", Kind::text, false},        {"refundOf", Kind::text, false},
    {"reviewed", Kind::boolean, false}, {"splits", Kind::splits, false},
    {"tags", Kind::texts, false},       {"transactionID", Kind::text, true},
    {"updatedAt", Kind::date, true},
};
constexpr Field splitFields[] = {
    {"amount", Kind::decimal, true},
    {"categoryID", Kind::text, true},
    {"id", Kind::text, true},
    {"note", Kind::text, false},
};

bool isLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
int hexValue(char c) { return c <= '9' ? c - '0' : c - 'a' + 10; }

// A recursive-descent reader of the store's form; every function returns false on
// anything the writer would not have written.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  std::size_t position() const { return at_; }
  bool atEnd() const { return at_ == text_.size(); }

  bool eat(char c) {
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }

  // A string as the writer escapes it. `raw` gets the bytes between the quotes and
  // `escaped` whether any escape occurs (then raw is not the string's value).
  bool string(std::string_view& raw, bool& escaped) {
    if (!eat('"')) return false;
    const std::size_t start = at_;
    escaped = false;
    while (at_ < text_.size()) {
      const auto c = static_cast<unsigned char>(text_[at_]);
      if (c == '"') {
        raw = text_.substr(start, at_ - start);
        ++at_;
        return true;
      }
      if (c < 0x20) return false;  // the writer escapes every control character
      if (c != '\\') {
        ++at_;
        continue;
      }
      escaped = true;
      if (at_ + 1 >= text_.size()) return false;
      const char e = text_[at_ + 1];
      switch (e) {
        case '"':
        case '\\':
        case 'b':
        case 'f':
        case 'n':
        case 'r':
        case 't':
          at_ += 2;
          break;
        case 'u': {
          // Only control characters without a short form, as "\u00xx" in lower case.
          if (at_ + 6 > text_.size()) return false;
          const std::string_view digits = text_.substr(at_ + 2, 4);
          if (digits[0] != '0' || digits[1] != '0' || !isLowerHex(digits[2]) ||
              !isLowerHex(digits[3])) {
            return false;
          }
          const int value = hexValue(digits[2]) * 16 + hexValue(digits[3]);
          if (value >= 0x20 || value == '\b' || value == '\f' || value == '\n' || value == '\r' ||
              value == '\t') {
            return false;
          }
          at_ += 6;
          break;
        }
        default:
          return false;  // "\/" and the like: valid JSON, but not what the writer writes
      }
    }
    return false;
  }

  bool string() {
    std::string_view raw;
    bool escaped = false;
    return string(raw, escaped);
  }

  // A key without escapes (all the keys this form allows), then ':'.
  bool key(std::string_view& name) {
    bool escaped = false;
    return string(name, escaped) && !escaped && eat(':');
  }

  bool literal(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  bool date() {
    std::string_view raw;
    bool escaped = false;
    if (!string(raw, escaped) || escaped) return false;
    const std::optional<Timestamp> moment = parseISO8601(raw);
    return moment && formatISO8601(*moment) == raw;
  }

  // A number whose decimal reads back with the same text (what Json(Decimal) writes).
  bool decimal() {
    const std::size_t start = at_;
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if ((c >= '0' && c <= '9') || c == '-' || c == '.') {
        ++at_;
      } else {
        break;
      }
    }
    const std::string_view token = text_.substr(start, at_ - start);
    if (token.empty()) return false;
    try {
      const std::optional<Decimal> value = Decimal::parse(token);
      return value && value->toString() == token;
    } catch (const std::exception&) {
      return false;
    }
  }

  template <class Item>
  bool array(Item item) {
    if (!eat('[')) return false;
    if (eat(']')) return true;
    do {
      if (!item()) return false;
    } while (eat(','));
    return eat(']');
  }

  bool value(Kind kind) {
    switch (kind) {
      case Kind::text:
        return string();
      case Kind::boolean:
        return literal("true") || literal("false");
      case Kind::date:
        return date();
      case Kind::decimal:
        return decimal();
      case Kind::texts:
        return array([this] { return string(); });
      case Kind::splits:
        return array([this] { return object(splitFields); });
    }
    return false;
  }

  // An object holding only keys of `fields`, each at most once and in their order, with
  // every required one present.
  bool object(std::span<const Field> fields) {
    if (!eat('{')) return false;
    std::size_t next = 0;
    std::uint32_t seen = 0;
    if (!eat('}')) {
      do {
        std::string_view name;
        if (!key(name)) return false;
        while (next < fields.size() && fields[next].key != name) ++next;
        if (next == fields.size()) return false;  // unknown, repeated or out of order
        if (!value(fields[next].kind)) return false;
        seen |= 1u << next;
        ++next;
      } while (eat(','));
      if (!eat('}')) return false;
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].required && (seen & (1u << i)) == 0) return false;
    }
    return true;
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

std::optional<EditSpot> findEditInStoreForm(std::string_view text, std::string_view transactionID) {
  if (!simdjson::validate_utf8(text)) return std::nullopt;
  Scanner scan(text);
  if (!scan.eat('{')) return std::nullopt;

  EditSpot spot;
  bool placed = false;
  bool any = false;
  std::string_view previous;
  if (!scan.eat('}')) {
    do {
      const std::size_t memberBegin = scan.position();
      std::string_view id;
      if (!scan.key(id)) return std::nullopt;
      if (any && !(previous < id)) return std::nullopt;  // keys sorted and unique
      const std::size_t valueBegin = scan.position();
      if (!scan.object(editFields)) return std::nullopt;
      const std::size_t valueEnd = scan.position();
      if (!placed && id == transactionID) {
        spot.begin = memberBegin;
        spot.end = valueEnd;
        spot.found = true;
        spot.value = text.substr(valueBegin, valueEnd - valueBegin);
        placed = true;
      } else if (!placed && transactionID < id) {
        spot.begin = spot.end = memberBegin;
        spot.joint = EditSpot::Joint::commaAfter;
        placed = true;
      }
      previous = id;
      any = true;
    } while (scan.eat(','));
    if (!placed) {
      spot.begin = spot.end = scan.position();  // before the closing brace
      spot.joint = EditSpot::Joint::commaBefore;
      placed = true;
    }
    if (!scan.eat('}')) return std::nullopt;
  } else {
    spot.begin = spot.end = 1;
    spot.joint = EditSpot::Joint::alone;
  }
  if (!scan.atEnd()) return std::nullopt;
  return spot;
}

}  // namespace vellamor
