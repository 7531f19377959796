// Differential test: Decimal against Python's decimal module (prec 38, half-even).
// decimal_oracle.py prints a fixed set of cases with Python's results; every case is
// replayed here and must give the same value, the same coefficient and exponent, and the
// same plain text.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "kit/base/Decimal.h"

extern char** environ;

namespace vellamor {
namespace {

using Fields = std::vector<std::string>;

// Tries the PATH entries from left to right and returns the first one that holds an executable of
// that name, as directory plus name. The result is an empty string when PATH is unset or nothing
// matches. Empty entries are skipped, so the current directory is not searched through them.
std::string findOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream directories(path ? path : "");
  std::string directory;
  while (std::getline(directories, directory, ':')) {
    if (directory.empty()) continue;
    const std::string candidate = directory + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

// Runs the script and returns its standard output; throws with a reason on failure.
std::string runOracle() {
  // The full path is needed because posix_spawn, unlike posix_spawnp, does no PATH search of its
  // own.
  const std::string python = findOnPath("python3");
  if (python.empty())
    throw std::runtime_error("python3 was not found on PATH; the Decimal oracle needs it");
  const std::string script = VELLAMOR_SOURCE_DIR "/tests/kit/base/decimal_oracle.py";
  int pipeEnds[2];
  // Both ends close themselves when the child starts Python. The copy made on standard output by
  // dup2 does not inherit the flag, so it is the child's one remaining handle on the pipe.
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  // -I: isolated mode, no user site packages or PYTHON* variables.
  std::vector<std::string> arguments = {python, "-I", script};
  // These pointers lead into the strings of `arguments`, so that vector must stay alive and
  // unchanged until posix_spawn has returned.
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  char localeVariable[] = "LC_ALL=C";
  // The child gets this single variable instead of the caller's environment, so its output does
  // not depend on local settings.
  char* environment[] = {localeVariable, nullptr};
  pid_t child = 0;
  const int spawned =
      posix_spawn(&child, python.c_str(), &actions, nullptr, argv.data(), environment);
  posix_spawn_file_actions_destroy(&actions);
  // The parent has to give up its write end before reading: while any write end is open, read
  // would wait for more data instead of returning 0.
  close(pipeEnds[1]);
  // posix_spawn reports failure through its return value, not through errno.
  if (spawned != 0) {
    close(pipeEnds[0]);
    throw std::runtime_error("could not start " + python);
  }
  std::string output;
  char buffer[65536];
  ssize_t count;
  // The pipe is drained before waitpid. With the order reversed, a child that fills the pipe would
  // block on writing while the parent waits for it to exit. If a read error cuts the output short,
  // the closing "end" line that readCases demands is lost.
  while ((count = read(pipeEnds[0], buffer, sizeof buffer)) != 0) {
    if (count < 0) {
      if (errno == EINTR) continue;
      break;
    }
    output.append(buffer, static_cast<std::size_t>(count));
  }
  close(pipeEnds[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // Death by a signal counts as failure too, not just a nonzero exit code.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(script + " failed");
  return output;
}

// Builds the magnitude digit by digit and negates it last: "-12" goes 0, 1, 12, -12. Characters
// are not checked, so the text must be an optional minus followed by digits, with a magnitude that
// fits Coefficient.
Decimal::Coefficient coefficientFrom(const std::string& text) {
  Decimal::Coefficient value = 0;
  const bool negative = !text.empty() && text[0] == '-';
  for (std::size_t i = negative ? 1 : 0; i < text.size(); ++i) value = value * 10 + (text[i] - '0');
  return negative ? -value : value;
}

// Takes digits off the low end. The remainder of a negative value is negative, so the sign is
// removed digit by digit; negating the whole value first would overflow for the most negative
// coefficient. For -120 the digits come out as 0, 2, 1 and the text is "-120".
std::string coefficientText(Decimal::Coefficient value) {
  if (value == 0) return "0";
  std::string digits;
  const bool negative = value < 0;
  while (value != 0) {
    const auto digit = static_cast<int>(value % 10);
    digits.insert(digits.begin(), static_cast<char>('0' + (digit < 0 ? -digit : digit)));
    value /= 10;
  }
  return negative ? "-" + digits : digits;
}

// The runtime_error thrown here is not one of the types checkResult catches, so a bad operand ends
// the test even when it is parsed inside a compute lambda, and cannot pass for an expected
// "error".
Decimal operand(const std::string& text) {
  const auto value = Decimal::parse(text);
  if (!value) throw std::runtime_error("oracle operand does not parse: " + text);
  return *value;
}

using Cases = std::map<std::string, std::vector<Fields>>;

// Groups lines by their first word, which stays in the row as field 0, so operands start at field
// 1. The output counts as complete only if it closes with "end N", where N is the number of case
// lines before it.
Cases readCases(const std::string& output) {
  Cases cases;
  std::istringstream lines(output);
  std::string line;
  std::size_t count = 0;
  while (std::getline(lines, line)) {
    Fields fields;
    std::istringstream words(line);
    std::string word;
    while (words >> word) fields.push_back(word);
    if (fields.size() == 2 && fields[0] == "end") {
      if (std::stoul(fields[1]) != count) break;
      return cases;
    }
    cases[fields.at(0)].push_back(fields);
    ++count;
  }
  throw std::runtime_error("the oracle's output is incomplete");
}

// Reports at most a screenful of mismatches per group, then their count.
class Mismatches {
 public:
  explicit Mismatches(std::string group) : group_(std::move(group)) {}
  // Runs when a check function leaves its scope, so the total also covers mismatches past the
  // twentieth, which are counted but not printed.
  ~Mismatches() { EXPECT_EQ(count_, 0) << group_ << " cases differ from Python's decimal"; }
  void add(const Fields& fields, const std::string& got) {
    if (++count_ <= 20) {
      std::string line;
      for (const auto& field : fields) line += field + " ";
      ADD_FAILURE() << "case: " << line << "\n got: " << got;
    }
  }

 private:
  std::string group_;
  int count_ = 0;
};

// Checks a result against "PLAIN COEFFICIENT EXPONENT" or "error" at `at`.
template <typename Compute>
void checkResult(const Fields& fields, std::size_t at, Compute compute, Mismatches& mismatches) {
  std::string got;
  try {
    const Decimal result = compute();
    got = result.toString() + " " + coefficientText(result.coefficient()) + " " +
          std::to_string(result.exponent());
    // Comparing text catches what == cannot, since 2.5 and 2.50 are equal by value. For the row
    // "add 1.5 2.25 3.75 375 -2" with `at` 3, `got` must be "3.75 375 -2".
    if (fields.size() == at + 3 &&
        got == fields[at] + " " + fields[at + 1] + " " + fields[at + 2]) {
      const Decimal expected =
          Decimal::fromParts(coefficientFrom(fields[at + 1]), std::stoi(fields[at + 2]));
      if (result == expected) return;
      got += " (not equal by value)";
    }
  } catch (const std::domain_error&) {
    got = "error";
  } catch (const std::overflow_error&) {
    got = "error";
  }
  // An error matches only a row that expects one; a value where an error was due, or the reverse,
  // falls through to the mismatch list.
  if (fields.size() == at + 1 && fields[at] == "error" && got == "error") return;
  mismatches.add(fields, got);
}

void checkArithmetic(Cases& cases) {
  Mismatches mismatches("arithmetic");
  for (const char* operation : {"add", "sub", "mul", "div"}) {
    const std::string name = operation;
    for (const auto& fields : cases[name]) {
      const Decimal a = operand(fields.at(1));
      const Decimal b = operand(fields.at(2));
      checkResult(
          fields, 3,
          [&] {
            if (name == "add") return a + b;
            if (name == "sub") return a - b;
            if (name == "mul") return a * b;
            return a / b;
          },
          mismatches);
    }
    // Indexing the map creates an empty group for a missing name, so without this minimum a group
    // absent from the output would pass unnoticed.
    EXPECT_GE(cases[name].size(), 1000u) << name;
  }
  // The same sums through += and -=, which take the same paths by another door.
  for (const auto& fields : cases["add"]) {
    checkResult(
        fields, 3,
        [&] {
          Decimal total = operand(fields.at(1));
          total += operand(fields.at(2));
          return total;
        },
        mismatches);
  }
  for (const auto& fields : cases["sub"]) {
    checkResult(
        fields, 3,
        [&] {
          Decimal total = operand(fields.at(1));
          total -= operand(fields.at(2));
          return total;
        },
        mismatches);
  }
}

void checkRounded(Cases& cases) {
  Mismatches mismatches("rounded");
  for (const auto& fields : cases["rnd"]) {
    const Decimal a = operand(fields.at(1));
    const int scale = std::stoi(fields.at(2));
    checkResult(
        fields, 3, [&] { return a.rounded(scale); }, mismatches);
  }
  EXPECT_GE(cases["rnd"].size(), 1000u);
}

void checkParse(Cases& cases) {
  Mismatches mismatches("parse");
  for (const auto& fields : cases["txt"]) {
    checkResult(
        fields, 2,
        [&] {
          const auto value = Decimal::parse(fields.at(1));
          // Turns an empty parse result into the exception that checkResult records as "error".
          if (!value) throw std::domain_error("no value");
          return *value;
        },
        mismatches);
  }
  EXPECT_GE(cases["txt"].size(), 1000u);
}

int sign(std::weak_ordering order) { return order < 0 ? -1 : (order > 0 ? 1 : 0); }

void checkComparison(Cases& cases) {
  Mismatches mismatches("comparison");
  std::size_t equalPairs = 0;
  for (const auto& fields : cases["cmp"]) {
    const Decimal a = operand(fields.at(1));
    const Decimal b = operand(fields.at(2));
    const int expected = std::stoi(fields.at(3));
    const int got = sign(a <=> b);
    const int reversed = sign(b <=> a);
    // Both directions and the separate operators must agree with the expected sign, so an ordering
    // that is right only one way round still fails.
    bool ok = got == expected && reversed == -expected && (a == b) == (expected == 0) &&
              (a < b) == (expected < 0) && (a > b) == (expected > 0);
    if (expected == 0) {
      ++equalPairs;
      // Equal values must share a hash even when their exponents differ. Unequal pairs are not
      // checked, because they may collide legitimately.
      ok = ok && a.hash() == b.hash();
    }
    if (!ok)
      mismatches.add(fields,
                     "order " + std::to_string(got) + ", reversed " + std::to_string(reversed));
  }
  // Guards the hash check above, which runs only for equal pairs.
  EXPECT_GE(equalPairs, 200u);
}

void checkToDouble(Cases& cases) {
  Mismatches mismatches("toDouble");
  for (const auto& fields : cases["dbl"]) {
    const Decimal a = operand(fields.at(1));
    double expected = 0;
    const std::string& text = fields.at(2);
    std::from_chars(text.data(), text.data() + text.size(), expected);
    const double got = a.toDouble();
    // The comparison is exact, with no tolerance: a result one bit away from the expected double
    // is a mismatch.
    if (got != expected) {
      char buffer[64];
      const auto end = std::to_chars(buffer, buffer + sizeof buffer, got);
      // to_chars writes no terminating null, so the string is bounded by the end pointer.
      mismatches.add(fields, std::string(buffer, end.ptr));
    }
  }
  EXPECT_GE(cases["dbl"].size(), 1000u);
}

// One test, so that one run of the script serves every group.
TEST(DecimalOracleTest, MatchesPythonDecimal) {
  Cases cases;
  try {
    cases = readCases(runOracle());
  } catch (const std::exception& error) {
    // FAIL returns from the test body, so the checks do not run when the script could not be
    // started or its output was cut short.
    FAIL() << error.what();
  }
  checkArithmetic(cases);
  checkRounded(cases);
  checkParse(cases);
  checkComparison(cases);
  checkToDouble(cases);
}

}  // namespace
}  // namespace vellamor
