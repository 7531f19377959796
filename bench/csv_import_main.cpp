// vellamor_csv_import: imports one CSV file into a workspace folder as the window does (the
// whole file read into memory once, then BankSync::importCSV), prints what it read and
// exits. For the import's peak memory from outside (/usr/bin/time -v), on real exports or
// on hostile files (a file of commas, one endless line). With --read, only the reading of
// the file into records (CSVImport::run), without the store's merge.
//
//   vellamor_csv_import [--read] FILE FOLDER
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

#include "kit/banks/BankSync.h"
#include "kit/banks/CSVImport.h"
#include "kit/base/Timestamp.h"
#include "kit/platform/MemoryKeychain.h"
#include "kit/platform/URLSessionHTTP.h"
#include "kit/store/WorkspaceStore.h"

int main(int argc, char** argv) {
  const bool readOnly = argc == 4 && std::string_view(argv[1]) == "--read";
  if (argc != 3 && !readOnly) {
    std::fprintf(stderr, "usage: vellamor_csv_import [--read] FILE FOLDER\n");
    return 2;
  }
  const char* path = argv[argc - 2];
  try {
    std::string text;
    {
      std::ifstream file(path, std::ios::binary);
      if (!file) throw std::runtime_error(std::string("cannot read ") + path);
      text.resize(std::filesystem::file_size(path));
      file.read(text.data(), static_cast<std::streamsize>(text.size()));
    }
    if (readOnly) {
      const vellamor::CSVImport::Result result =
          vellamor::CSVImport::run(text, "conn", {}, vellamor::now());
      std::printf("%zu transactions, %zu accounts, %zu rows skipped\n", result.transactions.size(),
                  result.accounts.size(), result.skipped.total());
      return 0;
    }
    vellamor::WorkspaceStore store(argv[argc - 1]);
    vellamor::URLSessionHTTP http;
    vellamor::MemoryKeychain keychain;
    vellamor::BankSync sync(store, http, keychain);
    const auto counts =
        sync.importCSV(text, std::filesystem::path(argv[1]).filename().string(), vellamor::now());
    std::printf("%zu transactions, %zu accounts, %zu rows skipped\n", counts.transactions,
                counts.accounts, counts.skipped.total());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
