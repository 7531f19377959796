// The cryptography library opened at first use: the system's loads, and one that cannot
// load or lacks a function is a clear error instead of a crash.
#include "kit/base/LibCrypto.h"

#include <gtest/gtest.h>

#include <string>

#include "kit/base/VellamorError.h"

namespace vellamor {
namespace {

TEST(LibCryptoTest, TheSystemLibraryLoadsOnce) {
  const LibCrypto& crypto = libCrypto();
  EXPECT_EQ(&crypto, &libCrypto());
  EXPECT_NE(crypto.EVP_sha256(), nullptr);
}

TEST(LibCryptoTest, FailuresAreErrorsNamingTheLibrary) {
  struct Case {
    const char* library;
    VellamorError::Kind kind;
    std::string message;
  };
  const Case cases[] = {
      {"libvellamor-absent-crypto.so.3", VellamorError::Kind::missing,
       "The system library libvellamor-absent-crypto.so.3 could not be loaded ("},
      // A library without OpenSSL's functions stands for one too old.
      {"libm.so.6", VellamorError::Kind::invalid,
       "The system library libm.so.6 has no EVP_MD_fetch: it is older than this program needs."},
  };
  for (const Case& c : cases) {
    try {
      libCrypto(c.library);
      ADD_FAILURE() << c.library;
    } catch (const VellamorError& error) {
      EXPECT_EQ(error.kind(), c.kind) << c.library;
      EXPECT_EQ(std::string(error.what()).substr(0, c.message.size()), c.message);
    }
  }
}

}  // namespace
}  // namespace vellamor
