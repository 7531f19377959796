// The chart geometry tests read day and month texts through ICU in the user's locale; pin
// the locale and the zone so the expected texts hold on every machine.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  setenv("LANG", "C", 1);
  unsetenv("LC_ALL");
  unsetenv("LC_TIME");
  unsetenv("LC_MONETARY");
  setenv("TZ", "America/New_York", 1);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
