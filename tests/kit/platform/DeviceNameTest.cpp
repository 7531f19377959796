/*
 * Checks how a device name is picked. One table runs pretty and host names through choose, a
 * second runs machine-info texts through prettyHostName, and a last test calls current. The tables
 * use fixed strings, so only current depends on the machine running the tests, and it is asked for
 * no more than a non-empty result.
 */
#include "kit/platform/DeviceName.h"

#include <gtest/gtest.h>

namespace vellamor {
namespace {

TEST(DeviceNameTest, Choose) {
  struct Case {
    const char* name;
    const char* pretty;
    const char* host;
    const char* expected;
  };
  // The pretty name comes first, then the host name, then "Mac". Blank text counts as absent: "
  // \t" with "ada-laptop" gives "ada-laptop".
  const Case cases[] = {
      {"pretty name wins", "Ada's Laptop", "ada-laptop", "Ada's Laptop"},
      {"host name without a pretty name", "", "ada-laptop", "ada-laptop"},
      {"blank pretty name", "  \t", "ada-laptop", "ada-laptop"},
      {"spaces trimmed", "  Studio  ", "", "Studio"},
      {"nothing reported", "", "", "Mac"},
      {"kernel placeholder", "", "(none)", "Mac"},
      {"blank host name", "", " ", "Mac"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DeviceName::choose(c.pretty, c.host), c.expected) << c.name;
  }
}

TEST(DeviceNameTest, PrettyHostNameFromMachineInfo) {
  struct Case {
    const char* name;
    const char* text;
    const char* expected;
  };
  // The single quoted row has no final newline, so an unended last line must still count.
  const Case cases[] = {
      {"double quoted", "PRETTY_HOSTNAME=\"Ada's Laptop\"\nCHASSIS=laptop\n", "Ada's Laptop"},
      {"single quoted", "CHASSIS=laptop\nPRETTY_HOSTNAME='Living Room'", "Living Room"},
      {"unquoted", "PRETTY_HOSTNAME=Studio\n", "Studio"},
      {"escaped quote", "PRETTY_HOSTNAME=\"The \\\"Big\\\" One\"\n", "The \"Big\" One"},
      {"UTF-8 kept", "PRETTY_HOSTNAME=\"Jürgens Rechner\"\n", "Jürgens Rechner"},
      {"comment ignored", "# PRETTY_HOSTNAME=Old\n", ""},
      {"other keys only", "CHASSIS=desktop\nDEPLOYMENT=production\n", ""},
      {"similar key", "MY_PRETTY_HOSTNAME=Nope\n", ""},
      {"empty file", "", ""},
      {"CRLF line ends", "PRETTY_HOSTNAME=Desk\r\n", "Desk"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DeviceName::prettyHostName(c.text), c.expected) << c.name;
  }
}

TEST(DeviceNameTest, CurrentIsNeverEmpty) { EXPECT_FALSE(DeviceName::current().empty()); }

}  // namespace
}  // namespace vellamor
