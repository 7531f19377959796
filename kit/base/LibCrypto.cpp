/*
 * Fills the table of libcrypto function pointers from an opened library and gives callers the
 * shared table. The call without arguments works out the file name and passes it to the other,
 * which leaves loading and keeping the table to SharedLibrary::loadOnce.
 */
#include "kit/base/LibCrypto.h"

namespace vellamor {

// A pointer declared in the struct but not bound here would hold an indeterminate value, so a new
// function needs a line in both places.
LibCrypto::LibCrypto(const SharedLibrary& library)
    : VELLAMOR_BIND(library, EVP_MD_fetch),
      VELLAMOR_BIND(library, EVP_Digest),
      VELLAMOR_BIND(library, EVP_sha256),
      VELLAMOR_BIND(library, EVP_PKEY_new_raw_private_key),
      VELLAMOR_BIND(library, EVP_PKEY_new_raw_public_key),
      VELLAMOR_BIND(library, EVP_PKEY_free),
      VELLAMOR_BIND(library, EVP_PKEY_is_a),
      VELLAMOR_BIND(library, EVP_PKEY_get_group_name),
      VELLAMOR_BIND(library, EVP_MD_CTX_new),
      VELLAMOR_BIND(library, EVP_MD_CTX_free),
      VELLAMOR_BIND(library, EVP_DigestSignInit),
      VELLAMOR_BIND(library, EVP_DigestSign),
      VELLAMOR_BIND(library, EVP_DigestVerifyInit),
      VELLAMOR_BIND(library, EVP_DigestVerify),
      VELLAMOR_BIND(library, BIO_new_mem_buf),
      VELLAMOR_BIND(library, BIO_free),
      VELLAMOR_BIND(library, PEM_read_bio_PrivateKey),
      VELLAMOR_BIND(library, d2i_ECDSA_SIG),
      VELLAMOR_BIND(library, ECDSA_SIG_free),
      VELLAMOR_BIND(library, ECDSA_SIG_get0_r),
      VELLAMOR_BIND(library, ECDSA_SIG_get0_s),
      VELLAMOR_BIND(library, BN_bn2binpad),
      VELLAMOR_BIND(library, OPENSSL_cleanse) {}

const LibCrypto& libCrypto() {
  // Follows the OpenSSL headers the pointer types come from: an OPENSSL_SHLIB_VERSION of 3 gives
  // "libcrypto.so.3".
  static const std::string fileName = "libcrypto.so." + std::to_string(OPENSSL_SHLIB_VERSION);
  return libCrypto(fileName);
}

const LibCrypto& libCrypto(const std::string& fileName) {
  return SharedLibrary::loadOnce<LibCrypto>(fileName);
}

}  // namespace vellamor
