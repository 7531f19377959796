/*
 * Takes Json values from text to memory and back: parsing, refusals with their exact sentences,
 * writing, number conversion, equality and editing. A number keeps the spelling it was read with,
 * so "10.00" is written back unchanged, while the accessors and equality go by its value. Objects
 * are written with their keys in byte order, and the expected texts rely on that. Table rows carry
 * a name or text that SCOPED_TRACE adds to a failure, and where an error is due, ADD_FAILURE right
 * after the call reports that nothing was thrown.
 */
#include "kit/base/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "kit/base/VellamorError.h"

namespace vellamor {
namespace {

struct RoundTripCase {
  const char* name;
  std::string input;
  std::string output;  // compact
};

// Expected texts differ from the input in spacing, key order, dropped duplicates and string
// escapes, but not in the spelling of numbers. Keys sort by their UTF-8 bytes: "Z" (0x5a) comes
// before "a" (0x61), and "é", which starts with 0xc3, comes last. Of two equal keys the later
// value stays.
TEST(JsonTest, ParsesAndWritesBack) {
  const RoundTripCase cases[] = {
      {"eighteen decimals", "0.123456789012345678", "0.123456789012345678"},
      {"trailing zeros", "10.00", "10.00"},
      {"negative zero", "-0", "-0"},
      {"exponent", "1e5", "1e5"},
      {"capital exponent with sign", "1E+2", "1E+2"},
      {"negative exponent", "-1.50e-7", "-1.50e-7"},
      {"beyond 64 bits", "123456789012345678901234567890", "123456789012345678901234567890"},
      {"literals and spaces", " [ 1 , true ,\tfalse ,\nnull , \"x\" ]\r\n",
       R"([1,true,false,null,"x"])"},
      {"numbers before closers", "[1,[2],{\"a\":3}]", R"([1,[2],{"a":3}])"},
      {"numbers followed by spaces", "{\"a\" : 1 , \"b\" : 2 }", R"({"a":1,"b":2})"},
      {"nested objects sorted", R"({"b":1,"a":{"d":[{"z":0,"y":0}],"c":null}})",
       R"({"a":{"c":null,"d":[{"y":0,"z":0}]},"b":1})"},
      {"byte order of keys", R"({"é":1,"a":2,"Z":3,"B":4,"aa":5,"":6})",
       R"({"":6,"B":4,"Z":3,"a":2,"aa":5,"é":1})"},
      {"later duplicate wins", R"({"a":1,"b":2,"a":3})", R"({"a":3,"b":2})"},
      {"duplicates among sorted keys", R"({"a":1,"a":2,"b":3,"b":4})", R"({"a":2,"b":4})"},
      {"empty containers", R"({"a":[],"b":{}})", R"({"a":[],"b":{}})"},
      {"siblings of different sizes",
       R"([[1,2,3,4,5],[6],[],[7,8],{"c":1,"b":2,"a":3},{"d":4},{}])",
       R"([[1,2,3,4,5],[6],[],[7,8],{"a":3,"b":2,"c":1},{"d":4},{}])"},
      {"escaped unicode decodes", R"("caf\u00e9")", "\"café\""},
      {"surrogate pair decodes", R"("\ud83d\ude00")", "\"😀\""},
      {"raw UTF-8 passes through", "\"€ 😀 日本\"", "\"€ 😀 日本\""},
      {"short escapes", R"("\"\\\/\b\f\n\r\t")", R"("\"\\/\b\f\n\r\t")"},
      {"other control characters", R"("\u0001\u001f\u007f")", "\"\\u0001\\u001f\x7f\""},
      {"escaped keys", R"({"q\"k":1,"n\nk":2})", R"({"n\nk":2,"q\"k":1})"},
      {"root string", R"("text")", R"("text")"},
      {"root true", "true", "true"},
      {"root false with spaces", "  false  ", "false"},
      {"root null", "null", "null"},
      {"root number with spaces", " 42 ", "42"},
      {"root empty array", "[]", "[]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Json value;
    // The value is declared outside because the macro runs its statement in a block of its own. A
    // row that does not parse ends the whole test, so later rows are then not tried.
    ASSERT_NO_THROW(value = Json::parse(c.input));
    EXPECT_EQ(value.dump(), c.output);
    // The written form must be stable: reading it and writing it again changes nothing.
    EXPECT_EQ(Json::parse(value.dump()).dump(), c.output);
  }
}

TEST(JsonTest, NumbersKeepTheirText) {
  // Going through a double would lose the two zeros of 10.00, the exponent form of 1E+2 and the
  // last digits of the 18 decimals.
  const Json value = Json::parse(R"({"amount":10.00,"rate":1E+2,"small":0.123456789012345678})");
  EXPECT_EQ(value.find("amount")->numberText(), "10.00");
  EXPECT_EQ(value.find("rate")->numberText(), "1E+2");
  EXPECT_EQ(value.find("small")->numberText(), "0.123456789012345678");
}

// Writes all openers, then all closers: "[", "]" and 3 give "[[[]]]".
std::string nested(const std::string& open, const std::string& close, int levels) {
  std::string text;
  for (int i = 0; i < levels; ++i) text += open;
  for (int i = 0; i < levels; ++i) text += close;
  return text;
}

// `levels` objects, each the only member of its parent.
std::string nestedObjects(int levels) {
  // The innermost "{}" is itself a level, so the loop starts at 1: 3 levels give two prefixes,
  // "{}" and two closers. At least one level is required, since levels - 1 becomes a string length
  // and a negative count would turn into a huge one.
  std::string text;
  for (int i = 1; i < levels; ++i) text += "{\"a\":";
  return text + "{}" + std::string(levels - 1, '}');
}

TEST(JsonTest, RefusesInvalidText) {
  // Several faults appear both as the root and inside an array or object, so that a root scalar is
  // held to the same grammar as a nested one. The depth rows begin one level past the limit. The
  // rows with 100000 brackets, closed and unclosed, must end in the same ordinary error and not
  // exhaust the stack.
  const struct {
    const char* name;
    std::string input;
  } cases[] = {
      {"empty", ""},
      {"only spaces", " \n\t "},
      {"trailing garbage after array", "[1] x"},
      {"two documents", "{} {}"},
      {"two numbers", "1 2"},
      {"text after string", R"("a" b)"},
      {"extra closer", "[1]]"},
      {"literal with tail", "truex"},
      {"leading zero", "01"},
      {"leading zero in array", "[01]"},
      {"point without digits", "1."},
      {"point without digits in array", "[1.]"},
      {"plus sign", "+1"},
      {"plus sign in object", R"({"a":+1})"},
      {"bare fraction", ".5"},
      {"lone minus", "-"},
      {"double minus", "[--1]"},
      {"empty exponent", "1e"},
      {"empty signed exponent", "[1e+]"},
      {"two points", "[1..2]"},
      {"hex", "0x10"},
      {"NaN", "NaN"},
      {"NaN in array", "[NaN]"},
      {"Infinity", "[-Infinity]"},
      {"misspelt true", "tru"},
      {"capital True", "[True]"},
      {"null with tail", "[nulls]"},
      {"unterminated string", R"("abc)"},
      {"unterminated string in array", R"(["abc])"},
      {"unknown escape", R"("\x41")"},
      {"short unicode escape", R"("\u12")"},
      {"raw newline in string", "\"a\nb\""},
      {"lone high surrogate", R"("\ud800")"},
      {"invalid UTF-8 byte", "\"\xff\""},
      {"overlong UTF-8", "\"\xc0\xaf\""},
      {"truncated UTF-8", "\"\xe2\x82\""},
      {"invalid UTF-8 in key", "{\"\xfe\":1}"},
      {"trailing comma in array", "[1,]"},
      {"leading comma in array", "[,1]"},
      {"trailing comma in object", R"({"a":1,})"},
      {"missing colon", R"({"a" 1})"},
      {"unquoted key", "{a:1}"},
      {"missing comma in object", R"({"a":1 "b":2})"},
      {"missing comma in array", "[1 2]"},
      {"key without value", R"({"a"})"},
      {"lone closer", "]"},
      {"unclosed array", "[1"},
      {"unclosed nested array", "[[1]"},
      {"unclosed object", R"({"a":1)"},
      {"lone brace", "{"},
      {"arrays too deep", nested("[", "]", Json::maxDepth + 1)},
      {"objects too deep", nestedObjects(Json::maxDepth + 1)},
      {"100000 open brackets", std::string(100000, '[')},
      {"100000 nested arrays", nested("[", "]", 100000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      // Only a VellamorError is caught here; an exception of another type leaves the loop and
      // fails the test.
      Json::parse(c.input);
      ADD_FAILURE() << "parsed without error";
    } catch (const VellamorError& error) {
      EXPECT_EQ(error.kind(), VellamorError::Kind::invalid);
      // rfind with start 0 can match at the very beginning and nowhere else, so this tests the
      // prefix and leaves the rest of the sentence open.
      EXPECT_EQ(std::string(error.what()).rfind("The JSON text is not valid", 0), 0u)
          << error.what();
    }
  }
}

TEST(JsonTest, AcceptsNestingUpToTheLimit) {
  // Exactly maxDepth levels must pass; the refusal table uses maxDepth + 1, so the two tests
  // together pin the limit from both sides.
  EXPECT_EQ(Json::parse(nested("[", "]", Json::maxDepth)).dump(), nested("[", "]", Json::maxDepth));
  EXPECT_EQ(Json::parse(nestedObjects(Json::maxDepth)).dump(), nestedObjects(Json::maxDepth));
}

TEST(JsonTest, ErrorSentencesSayWhatAndWhere) {
  // Offsets count bytes from 0. In {"a": 01} the number starts at 6. A missing closer is reported
  // at the opening bracket, so "[1] x" is blamed at 0 and not at the x. "[1]]" does end with the
  // right closer, so there the surplus at offset 3 is named. With 300 brackets the first one too
  // many is the 257th, at offset 256.
  const struct {
    const char* name;
    std::string input;
    std::string message;
  } cases[] = {
      {"empty", "", "The JSON text is not valid: it is empty."},
      {"bad number", R"({"a": 01})",
       R"(The JSON text is not valid at offset 6: "01" is not a JSON number.)"},
      {"text after an array", "[1] x",
       R"(The JSON text is not valid at offset 0: the text does not end with the "]" that closes this array.)"},
      {"unclosed object", R"({"a":[1,2])",
       R"(The JSON text is not valid at offset 0: the text does not end with the "}" that closes this object.)"},
      {"closer after an array", "[1]]",
       "The JSON text is not valid at offset 3: there is more text after the value."},
      {"trailing scalar", "1 2",
       "The JSON text is not valid at offset 2: there is more text after the value."},
      {"unknown word", "[1, nope]",
       R"(The JSON text is not valid at offset 4: unexpected text "nope".)"},
      {"too deep", nested("[", "]", 300),
       "The JSON text is not valid at offset 256: arrays and objects are nested deeper than 256 "
       "levels."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      Json::parse(c.input);
      ADD_FAILURE() << "parsed without error";
    } catch (const VellamorError& error) {
      EXPECT_EQ(error.what(), c.message);
    }
  }
  // simdjson's own findings are passed on.
  try {
    Json::parse("[1,]");
    ADD_FAILURE() << "parsed without error";
  } catch (const VellamorError& error) {
    // The wording belongs to simdjson, so the test asks only that something follows the fixed
    // opening.
    EXPECT_GT(std::string(error.what()).size(), std::string("The JSON text is not valid: ").size());
  }
}

TEST(JsonTest, RepeatedKeysAreRefusedWhenAsked) {
  const struct {
    const char* name;
    std::string input;
    std::string message;  // empty: parsed, and the same as without the check
  } cases[] = {
      {"at the root", R"({"accounts":[1,2],"b":0,"accounts":[]})",
       R"(The key "accounts" appears more than once in one object (again at offset 24).)"},
      {"side by side", R"({"a":1,"a":1})",
       R"(The key "a" appears more than once in one object (again at offset 7).)"},
      {"deep inside", R"({"x":[{"y":{"n":1,"m":2,"n":3}}]})",
       R"(The key "n" appears more than once in one object (again at offset 24).)"},
      {"the first to come back is named", R"({"b":1,"a":2,"a":3,"b":4})",
       R"(The key "a" appears more than once in one object (again at offset 13).)"},
      {"one spelled with an escape", R"({"a":1,"\u0061":2})",
       R"(The key "a" appears more than once in one object (again at offset 7).)"},
      {"a key that needs escapes", R"({"q\"\n":1,"q\"\n":2})",
       R"(The key "q\"\n" appears more than once in one object (again at offset 11).)"},
      {"the same key in sibling objects", R"([{"a":1},{"a":2}])", ""},
      {"the same key at two depths", R"({"a":{"a":1}})", ""},
      {"keys out of order", R"({"c":1,"b":2,"a":3})", ""},
      {"keys that differ in case", R"({"a":1,"A":2})", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Parsed outside the try block, since the default mode must accept all these rows; an error
    // here fails the test instead of being taken for the expected refusal.
    const Json laxly = Json::parse(c.input);
    try {
      const Json strictly = Json::parse(c.input, Json::DuplicateKeys::refuse);
      // An empty message marks a row that must parse. If a row with a message parses, this line
      // fails; if a row without one throws, the comparison in the handler fails.
      EXPECT_EQ(c.message, "");
      EXPECT_EQ(strictly.dump(), laxly.dump());
    } catch (const VellamorError& error) {
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

TEST(JsonTest, WriterEscapesStrings) {
  const struct {
    const char* name;
    std::string text;
    bool escapeSlashes;
    std::string output;
  } cases[] = {
      {"quote and backslash", "say \"hi\" \\ bye", false, R"("say \"hi\" \\ bye")"},
      {"short forms", "\b\f\n\r\t", false, R"("\b\f\n\r\t")"},
      {"other control characters", std::string("\x00\x01\x1f", 3), false,
       R"("\u0000\u0001\u001f")"},
      {"DEL and UTF-8 kept", "\x7f é 😀", false, "\"\x7f é 😀\""},
      {"slash kept", "a/b", false, R"("a/b")"},
      {"slash escaped on request", "a/b", true, R"("a\/b")"},
      {"empty", "", false, R"("")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Json::WriteOptions options;
    options.escapeSlashes = c.escapeSlashes;
    EXPECT_EQ(Json(c.text).dump(options), c.output);
    Json object = Json::object();
    // Keys must be escaped just as values are, so the same expected text is reused between the
    // braces. The empty text is a valid key too.
    object.set(c.text, 1);
    EXPECT_EQ(object.dump(options), "{" + c.output + ":1}");
    // Reading back must undo the escapes, including the optional "\/", which decodes to a plain
    // slash.
    EXPECT_EQ(Json::parse(Json(c.text).dump(options)).asString(), c.text);
  }
}

// The writer skips clean text eight bytes at a time; every byte that needs an escape must
// be caught wherever it sits in such a block.
TEST(JsonTest, WriterFindsEscapesAtEveryPosition) {
  for (const bool escapeSlashes : {false, true}) {
    Json::WriteOptions options;
    options.escapeSlashes = escapeSlashes;
    // Stops at 0x7f because a single byte from 0x80 up is not valid UTF-8 and could not be parsed
    // back.
    for (int c = 0; c < 0x80; ++c) {
      // 17 bytes make two full blocks of eight and one byte left over, so the tail after the last
      // block is covered as well.
      for (std::size_t position = 0; position < 17; ++position) {
        std::string text(17, 'a');
        text[position] = static_cast<char>(c);
        const std::string written = Json(text).dump(options);
        // States the rule apart from the writer: control characters below 0x20, the quote and the
        // backslash need an escape, the slash does on request, and DEL (0x7f) does not.
        const bool escaped = c < 0x20 || c == '"' || c == '\\' || (escapeSlashes && c == '/');
        SCOPED_TRACE("byte " + std::to_string(c) + " at " + std::to_string(position));
        EXPECT_EQ(written.size() > text.size() + 2, escaped) << written;
        EXPECT_EQ(Json::parse(written).asString(), text);
      }
    }
  }
}

// Empty arrays and objects stay on one line, keys are sorted as in compact output, and no newline
// follows the last brace.
TEST(JsonTest, PrettyOutputIndentsByTwoSpaces) {
  const Json value = Json::parse(R"({"b":[1,{"d":"x","c":[]}],"a":{},"e":true})");
  Json::WriteOptions pretty;
  pretty.pretty = true;
  EXPECT_EQ(value.dump(pretty),
            "{\n"
            "  \"a\": {},\n"
            "  \"b\": [\n"
            "    1,\n"
            "    {\n"
            "      \"c\": [],\n"
            "      \"d\": \"x\"\n"
            "    }\n"
            "  ],\n"
            "  \"e\": true\n"
            "}");
  EXPECT_EQ(Json::parse(value.dump(pretty)), value);
  EXPECT_EQ(Json(3).dump(pretty), "3");
}

TEST(JsonTest, WriterRefusesWhatCouldNotBeReadBack) {
  Json deep = Json::array();
  // Nothing limits the depth while a value is built. The first array is one level and the loop
  // adds maxDepth - 1, so the result is exactly at the limit. The new array takes over the old
  // value before it is assigned back.
  for (int i = 1; i < Json::maxDepth; ++i) deep = Json(Json::Array{std::move(deep)});
  EXPECT_NO_THROW(Json::parse(deep.dump()));
  deep = Json(Json::Array{std::move(deep)});
  // One level more could be written but not parsed again, so dump refuses it.
  EXPECT_THROW(deep.dump(), VellamorError);
}

TEST(JsonTest, WholeNumbers) {
  // The value decides, not the notation: 30e-1 is 3, and zero stays 0 under a huge exponent.
  // 9.223372036854775807e18 shifts its 18 decimals to the largest 64-bit integer, which a detour
  // through double would round.
  const struct {
    const char* text;
    std::int64_t value;
  } whole[] = {
      {"3", 3},
      {"3.0", 3},
      {"3e0", 3},
      {"30e-1", 3},
      {"1.5e1", 15},
      {"-0", 0},
      {"0.000", 0},
      {"0e99999999999999999999", 0},
      {"-42", -42},
      {"1E+2", 100},
      {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
      {"9.223372036854775807e18", std::numeric_limits<std::int64_t>::max()},
  };
  for (const auto& c : whole) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Json::number(c.text).asInt64(), c.value);
  }
  // Two refusals are told apart. A value with a fraction is not whole, however small it is, as
  // with 1e-99999999999999999999. A whole one outside the signed 64-bit range is out of range:
  // 9223372036854775808 is one past the maximum, and 18446744073709551616 is 2^64, which would
  // wrap to 0 in unchecked arithmetic.
  const struct {
    const char* text;
    const char* message;
  } refused[] = {
      {"3.5", "Expected a whole number, found 3.5."},
      {"1e-1", "Expected a whole number, found 1e-1."},
      {"1e-99999999999999999999", "Expected a whole number, found 1e-99999999999999999999."},
      {"9223372036854775808", "The number 9223372036854775808 is out of range."},
      {"-9223372036854775809", "The number -9223372036854775809 is out of range."},
      {"1e19", "The number 1e19 is out of range."},
      {"18446744073709551616", "The number 18446744073709551616 is out of range."},
      {"1e99999999999999999999", "The number 1e99999999999999999999 is out of range."},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.text);
    try {
      Json::number(c.text).asInt64();
      ADD_FAILURE() << "no error";
    } catch (const VellamorError& error) {
      EXPECT_EQ(error.kind(), VellamorError::Kind::invalid);
      EXPECT_EQ(error.what(), std::string(c.message));
    }
  }
}

TEST(JsonTest, Doubles) {
  EXPECT_EQ(Json::number("0.1").asDouble(), 0.1);
  EXPECT_EQ(Json::number("-2.5E3").asDouble(), -2500.0);
  EXPECT_EQ(Json::number("4.9e-324").asDouble(), std::numeric_limits<double>::denorm_min());
  // Too small a number becomes zero, whereas too large a one throws.
  EXPECT_EQ(Json::number("1e-400").asDouble(), 0.0);
  // Needs signbit because -0.0 == 0.0, so an equality check would miss a lost sign.
  EXPECT_TRUE(std::signbit(Json::number("-1e-400").asDouble()));
  EXPECT_THROW(Json::number("1e400").asDouble(), VellamorError);

  // The text is short yet must read back as the same double: 0.1 stays "0.1", while
  // 0.30000000000000004 needs all 17 digits to differ from 0.3.
  const struct {
    double value;
    const char* text;
  } written[] = {
      {0.1, "0.1"},    {123.0, "123"},     {-0.0, "-0"},
      {1e21, "1e+21"}, {5e-324, "5e-324"}, {0.30000000000000004, "0.30000000000000004"},
  };
  for (const auto& c : written) {
    SCOPED_TRACE(c.text);
    const Json number = Json::number(c.value);
    EXPECT_EQ(number.dump(), c.text);
    // Equality treats -0.0 and 0.0 alike; for that row the text check above guards the sign.
    EXPECT_EQ(Json::parse(number.dump()).asDouble(), c.value);
  }
  // JSON has no form for NaN or infinity, so they are refused when the number is made and not at
  // writing.
  EXPECT_THROW(Json::number(std::nan("")), VellamorError);
  EXPECT_THROW(Json::number(std::numeric_limits<double>::infinity()), VellamorError);
}

TEST(JsonTest, NumberTextIsValidated) {
  EXPECT_EQ(Json::number("-12.5e+3").dump(), "-12.5e+3");
  // Stricter than Json::parse about spaces: " 42 " parses as a document, but " 1" and "1 " are not
  // number texts.
  for (const char* text : {"", "01", "1.", "+1", ".5", "1e", " 1", "1 ", "NaN", "0x1"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(Json::number(text), VellamorError);
  }
}

TEST(JsonTest, IntegerConstructorsWriteExactDigits) {
  EXPECT_EQ(Json(-5).dump(), "-5");
  // The smallest value has no positive counterpart in its type, so writing it by negating first
  // would overflow.
  EXPECT_EQ(Json(std::numeric_limits<long long>::min()).dump(), "-9223372036854775808");
  // Lies above the signed 64-bit range and must not come out negative.
  EXPECT_EQ(Json(std::numeric_limits<std::uint64_t>::max()).dump(), "18446744073709551615");
  EXPECT_EQ(Json(std::size_t{7}).asInt64(), 7);
}

TEST(JsonTest, DecimalsRoundTripTheirDigits) {
  const Json parsed = Json::parse("[10.00, 0.123456789012345678, -0.5, 1E+2]");
  const auto& items = parsed.asArray();
  // A decimal keeps its count of places, so the trailing zeros survive in both directions.
  EXPECT_EQ(items[0].asDecimal().toString(), "10.00");
  EXPECT_EQ(items[1].asDecimal().toString(), "0.123456789012345678");
  EXPECT_EQ(items[2].asDecimal(), Decimal::parse("-0.5"));
  EXPECT_EQ(items[3].asDecimal(), Decimal(100));
  EXPECT_EQ(Json(*Decimal::parse("10.00")).dump(), "10.00");
  EXPECT_EQ(Json(*Decimal::parse("-0.000001")).dump(), "-0.000001");
  // The text is a valid JSON number and can be held as one; the conversion to Decimal is what
  // fails.
  EXPECT_THROW(Json::number("1e99999999999").asDecimal(), VellamorError);
}

TEST(JsonTest, EqualityComparesNumbersByValue) {
  // Equal means the same value, whatever the spelling: 12 and 1.2e1 match, and so do -0 and 0. The
  // long rows rule out comparing through double or a 38-digit decimal, and the huge exponents must
  // be told apart although they fit no 64-bit integer. Arrays compare in order, objects regardless
  // of key order, and values of different types are unequal.
  const struct {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"1", "1.0", true},
      {"1", "1e0", true},
      {"100", "1e2", true},
      {"100", "1E+2", true},
      {"12", "1.2e1", true},
      {"0.000001", "1e-6", true},
      {"0.10", "0.1", true},
      {"-0", "0", true},
      {"0e5", "0.00", true},
      {"10.00", "10", true},
      {"1", "-1", false},
      {"1", "10", false},
      {"0.1", "0.01", false},
      {"1.5", "1.50001", false},
      {"1.0000000000000000000000000000000000000001", "1", false},  // beyond 38 digits
      {"123456789012345678901234567890123456789012",
       "1.23456789012345678901234567890123456789012e41", true},
      {"1e99999999999999999999", "1e99999999999999999999", true},
      {"1e99999999999999999999", "1e99999999999999999998", false},
      {"[1,2]", "[1.0,2e0]", true},
      {"[1,2]", "[2,1]", false},
      {"[1]", "[1,1]", false},
      {R"({"a":1,"b":[true]})", R"({"b":[true],"a":1.00})", true},
      {R"({"a":1})", R"({"a":1,"b":1})", false},
      {R"({"a":1})", R"({"b":1})", false},
      {"1", R"("1")", false},
      {"null", "false", false},
      {"null", "null", true},
      {R"("a")", R"("a")", true},
      {R"("a")", R"("A")", false},
      {"[]", "{}", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(Json::parse(c.a) == Json::parse(c.b), c.equal);
    // Both directions are checked, so equality must be symmetric.
    EXPECT_EQ(Json::parse(c.b) == Json::parse(c.a), c.equal);
  }
}

TEST(JsonTest, ObjectsAndArraysAreEdited) {
  Json value;
  // A default value is null and turns into an object at the first set.
  value.set("b", 2);
  value.set("a", "one");
  value.set("c", Json::array());
  // find gives a pointer to the stored member, so pushing through it changes the parent.
  value.find("c")->push(true);
  value.set("b", 3);  // replaces
  EXPECT_EQ(value.dump(), R"({"a":"one","b":3,"c":[true]})");
  EXPECT_EQ(value.size(), 3u);
  EXPECT_TRUE(value.contains("a"));
  EXPECT_FALSE(value.contains("z"));
  EXPECT_TRUE(value.erase("a"));
  // A second erase finds nothing and says so by returning false.
  EXPECT_FALSE(value.erase("a"));
  EXPECT_EQ(value.dump(), R"({"b":3,"c":[true]})");

  Json list;
  // Likewise null turns into an array at the first push.
  list.push(1);
  list.push(Json());
  EXPECT_EQ(list.dump(), "[1,null]");
  EXPECT_EQ(list.size(), 2u);
  list.asArray().push_back("x");
  EXPECT_EQ(list.dump(), R"([1,null,"x"])");

  // Asking a number for members is harmless: not found, size 0, nothing erased. Changing a value
  // of the wrong type, as set and push do below, throws instead.
  EXPECT_EQ(Json(5).find("a"), nullptr);
  EXPECT_EQ(Json(5).size(), 0u);
  EXPECT_FALSE(Json(5).erase("a"));
  Json text("text");
  EXPECT_THROW(text.set("a", 1), VellamorError);
  EXPECT_THROW(text.push(1), VellamorError);

  // Building from a list follows the parser's rules: keys are sorted and the later "z" wins.
  const Json built(Json::Object{{"z", 1}, {"a", 2}, {"z", 3}});
  EXPECT_EQ(built.dump(), R"({"a":2,"z":3})");
}

TEST(JsonTest, AccessorsNameTheExpectedType) {
  const Json text("x");
  const Json number(1);
  const struct {
    const char* name;
    // Each access is wrapped in a function so that it runs inside the try block below and not
    // while the table is built. The lambdas refer to the two values above, which outlive the loop.
    std::function<void()> access;
    const char* message;
  } cases[] = {
      {"string as bool", [&] { text.asBool(); }, "Expected a boolean."},
      {"number as string", [&] { number.asString(); }, "Expected a string."},
      {"string as number", [&] { text.asInt64(); }, "Expected a number."},
      {"string as decimal", [&] { text.asDecimal(); }, "Expected a number."},
      {"string as double", [&] { text.asDouble(); }, "Expected a number."},
      {"number as array", [&] { number.asArray(); }, "Expected an array."},
      {"number as object", [&] { number.asObject(); }, "Expected an object."},
      {"number as timestamp", [&] { number.asTimestamp(); }, "Expected a string."},
      {"text as timestamp", [&] { text.asTimestamp(); },
       "Expected a date and time such as 2026-03-01T14:05:09Z, found \"x\"."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.access();
      ADD_FAILURE() << "no error";
    } catch (const VellamorError& error) {
      EXPECT_EQ(error.kind(), VellamorError::Kind::invalid);
      EXPECT_EQ(error.what(), std::string(c.message));
    }
  }
}

TEST(JsonTest, TimestampsAreIsoText) {
  const Timestamp moment = *parseISO8601("2026-03-01T14:05:09Z");
  const Json value = Json::timestamp(moment);
  EXPECT_EQ(value.dump(), R"("2026-03-01T14:05:09Z")");
  EXPECT_EQ(Json::parse(value.dump()).asTimestamp(), moment);
  // Fractions of a second are refused, not cut off.
  EXPECT_THROW(Json("2026-03-01T14:05:09.5Z").asTimestamp(), VellamorError);
}

TEST(JsonTest, TypesAreReported) {
  const Json value = Json::parse(R"([null,true,1,"s",[],{}])");
  const auto& items = value.asArray();
  EXPECT_TRUE(items[0].isNull());
  EXPECT_TRUE(items[1].isBool());
  EXPECT_TRUE(items[2].isNumber());
  EXPECT_TRUE(items[3].isString());
  EXPECT_TRUE(items[4].isArray());
  EXPECT_TRUE(items[5].isObject());
  EXPECT_EQ(items[5].type(), Json::Type::object);
}

}  // namespace
}  // namespace vellamor
