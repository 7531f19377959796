// Program entry. The window and the headless modes arrive with their own modules;
// until then the program explains how it is meant to be started.
#include <cstdio>
#include <cstring>

#include "AppInfo.h"

namespace {
void printUsage(std::FILE* out) {
  std::fprintf(out,
               "%s %s\n"
               "usage: vellamor                 open the window\n"
               "       vellamor --ask QUESTION  answer one money question\n"
               "       vellamor --mcp           serve MCP over standard input and output\n"
               "       vellamor --mcp-ask       serve MCP read-only\n"
               "       vellamor --sync          sync every bank connection\n",
               vellamor::AppInfo::name, vellamor::AppInfo::version);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    printUsage(stdout);
    return 0;
  }
  printUsage(stderr);
  std::fprintf(stderr, "vellamor: this build has no window or command-line modes yet.\n");
  return argc > 1 ? 2 : 0;
}
