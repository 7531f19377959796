// What this build of the program does, in words: the usage that --help prints, and what a
// start without a mode argument prints while the window is not built. Both come from one
// table of the command-line modes (Usage.cpp), so a mode that lands flips one flag there.
#pragma once

#include <string>

namespace vellamor::Usage {

// The program's name and version, then one line per role.
std::string text();

// What a start without a mode argument prints in a build without the window: that there is
// no window, what the built modes do, and what the build does not do yet.
std::string withoutWindow();

// What "--ask" without a question after it prints: that the question is missing and how
// to give one.
std::string questionMissing();

// What a start without a mode argument prints when there is no display for the window:
// why, and the modes that work without one.
std::string withoutDisplay();

}  // namespace vellamor::Usage
