// libcrypto (OpenSSL 3), opened the first time something hashes, signs or verifies. Most runs
// of the program never do (an agent question does not), and loading the library at start
// (thousands of symbol bindings and its CPU probe) cost a tenth of such a run. Calls go
// through the table's pointers, named and typed as OpenSSL's headers declare the functions;
// Debian's security updates to the shared library still apply.
#pragma once

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <string>

#include "kit/base/SharedLibrary.h"

namespace vellamor {

struct LibCrypto {
  explicit LibCrypto(const SharedLibrary& library);

  // Hashing.
  decltype(&::EVP_MD_fetch) EVP_MD_fetch;
  decltype(&::EVP_Digest) EVP_Digest;
  decltype(&::EVP_sha256) EVP_sha256;
  // Keys, signing and verifying.
  decltype(&::EVP_PKEY_new_raw_private_key) EVP_PKEY_new_raw_private_key;
  decltype(&::EVP_PKEY_new_raw_public_key) EVP_PKEY_new_raw_public_key;
  decltype(&::EVP_PKEY_free) EVP_PKEY_free;
  decltype(&::EVP_PKEY_is_a) EVP_PKEY_is_a;
  decltype(&::EVP_PKEY_get_group_name) EVP_PKEY_get_group_name;
  decltype(&::EVP_MD_CTX_new) EVP_MD_CTX_new;
  decltype(&::EVP_MD_CTX_free) EVP_MD_CTX_free;
  decltype(&::EVP_DigestSignInit) EVP_DigestSignInit;
  decltype(&::EVP_DigestSign) EVP_DigestSign;
  decltype(&::EVP_DigestVerifyInit) EVP_DigestVerifyInit;
  decltype(&::EVP_DigestVerify) EVP_DigestVerify;
  // PEM keys and ECDSA signatures.
  decltype(&::BIO_new_mem_buf) BIO_new_mem_buf;
  decltype(&::BIO_free) BIO_free;
  decltype(&::PEM_read_bio_PrivateKey) PEM_read_bio_PrivateKey;
  decltype(&::d2i_ECDSA_SIG) d2i_ECDSA_SIG;
  decltype(&::ECDSA_SIG_free) ECDSA_SIG_free;
  decltype(&::ECDSA_SIG_get0_r) ECDSA_SIG_get0_r;
  decltype(&::ECDSA_SIG_get0_s) ECDSA_SIG_get0_s;
  decltype(&::BN_bn2binpad) BN_bn2binpad;
  decltype(&::OPENSSL_cleanse) OPENSSL_cleanse;
};

// The table of the system's libcrypto (the major version the program was built against),
// loaded once per process, from any thread; a failed load is tried again on the next call.
// Throws VellamorError::missing when the library cannot be loaded and
// VellamorError::invalid when it lacks a function.
const LibCrypto& libCrypto();
// The same from the library file `fileName` (tests).
const LibCrypto& libCrypto(const std::string& fileName);

}  // namespace vellamor
