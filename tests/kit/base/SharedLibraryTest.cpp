// Opening a system library when first needed: typed functions by name, and clear failures
// for a library or a function that is not there.
#include "kit/base/SharedLibrary.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string>

#include "kit/base/VellamorError.h"

namespace vellamor {
namespace {

struct MathTable {
  explicit MathTable(const SharedLibrary& library) : VELLAMOR_BIND(library, j0) {}
  decltype(&::j0) j0;  // a Bessel function: one C declaration, no C++ overloads
};

TEST(SharedLibraryTest, CallsThroughTypedFunctions) {
  const SharedLibrary library("libm.so.6");
  EXPECT_EQ(library.fileName(), "libm.so.6");
  EXPECT_EQ(MathTable(library).j0(0.0), 1.0);
  // One table per process and name.
  EXPECT_EQ(&SharedLibrary::loadOnce<MathTable>("libm.so.6"),
            &SharedLibrary::loadOnce<MathTable>("libm.so.6"));
}

TEST(SharedLibraryTest, FailuresNameTheLibraryAndWhatIsMissing) {
  struct Case {
    const char* name;
    const char* library;
    const char* function;  // nullptr: only open the library
    VellamorError::Kind kind;
    const char* sentence;  // how the error starts
  };
  const Case cases[] = {
      {"library not installed", "libvellamor-absent.so.1", nullptr, VellamorError::Kind::missing,
       "The system library libvellamor-absent.so.1 could not be loaded (libvellamor-absent.so.1: "},
      {"library is a path that is not there", "/nonexistent/libm.so.6", nullptr,
       VellamorError::Kind::missing, "The system library /nonexistent/libm.so.6 could not be"},
      {"function missing", "libm.so.6", "vellamor_no_such_function", VellamorError::Kind::invalid,
       "The system library libm.so.6 has no vellamor_no_such_function: it is older than this "
       "program needs."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      const SharedLibrary library(c.library);
      if (c.function) library.function<void (*)()>(c.function);
      ADD_FAILURE() << "no error";
    } catch (const VellamorError& error) {
      EXPECT_EQ(error.kind(), c.kind);
      EXPECT_EQ(std::string(error.what()).rfind(c.sentence, 0), 0u) << error.what();
    }
  }
}

TEST(SharedLibraryTest, AFailedLoadIsTriedAgain) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_THROW(SharedLibrary::loadOnce<MathTable>("libvellamor-absent.so.1"), VellamorError);
  }
}

}  // namespace
}  // namespace vellamor
