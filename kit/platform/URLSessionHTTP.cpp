/*
 * Sends one HTTP request through libcurl and turns the result into an HTTPResponse or a
 * VellamorError. The library's functions are bound at run time into one table, and the cleanup
 * types carry a pointer to it so that handles, lists and strings are released through it. send()
 * takes scheme and host from the URL, sets the options of a fresh handle and performs the
 * transfer; meanwhile two callbacks fill the response through a shared Reading. A failed transfer
 * becomes a network error worded for the user.
 */
#include "kit/platform/URLSessionHTTP.h"

#include <curl/curl.h>
// Calls go through Curl's pointers, named as the functions; the header's macros of those
// names would stand in for them.
#undef curl_easy_setopt
#undef curl_easy_getinfo

#include <cstdlib>
#include <memory>
#include <string>

#include "kit/base/SharedLibrary.h"
#include "kit/base/VellamorError.h"

namespace vellamor {
namespace {

// The libcurl functions this client uses, loaded at the first request.
struct Curl {
  explicit Curl(const SharedLibrary& library)
      : VELLAMOR_BIND(library, curl_global_init),
        VELLAMOR_BIND(library, curl_easy_init),
        VELLAMOR_BIND(library, curl_easy_cleanup),
        VELLAMOR_BIND(library, curl_easy_setopt),
        VELLAMOR_BIND(library, curl_easy_perform),
        VELLAMOR_BIND(library, curl_easy_getinfo),
        VELLAMOR_BIND(library, curl_easy_strerror),
        VELLAMOR_BIND(library, curl_slist_append),
        VELLAMOR_BIND(library, curl_slist_free_all),
        VELLAMOR_BIND(library, curl_url),
        VELLAMOR_BIND(library, curl_url_set),
        VELLAMOR_BIND(library, curl_url_get),
        VELLAMOR_BIND(library, curl_url_cleanup),
        VELLAMOR_BIND(library, curl_free) {
    // Once, before any handle exists: the table is made once per process, under a lock.
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      throw VellamorError::network("The network library did not start.");
    }
  }

  // Each member has its function's name, so inside the struct the plain name means the pointer;
  // the leading :: reaches libcurl's own declaration, which gives the pointer its exact type.
  decltype(&::curl_global_init) curl_global_init;
  decltype(&::curl_easy_init) curl_easy_init;
  decltype(&::curl_easy_cleanup) curl_easy_cleanup;
  decltype(&::curl_easy_setopt) curl_easy_setopt;
  decltype(&::curl_easy_perform) curl_easy_perform;
  decltype(&::curl_easy_getinfo) curl_easy_getinfo;
  decltype(&::curl_easy_strerror) curl_easy_strerror;
  decltype(&::curl_slist_append) curl_slist_append;
  decltype(&::curl_slist_free_all) curl_slist_free_all;
  decltype(&::curl_url) curl_url;
  decltype(&::curl_url_set) curl_url_set;
  decltype(&::curl_url_get) curl_url_get;
  decltype(&::curl_url_cleanup) curl_url_cleanup;
  decltype(&::curl_free) curl_free;
};

const Curl& loadCurl(const std::string& fileName) {
  try {
    return SharedLibrary::loadOnce<Curl>(fileName);
  } catch (const VellamorError& error) {
    // A network error, such as the one from Curl's constructor, passes unchanged; wrapping it
    // would put the same opening words in its text twice. Other kinds are wrapped with their
    // reason kept, so a failed load also reaches the caller of send() as a network error.
    if (error.kind() == VellamorError::Kind::network) throw;
    throw VellamorError::network(std::string("The network library did not start: ") + error.what());
  }
}

// unique_ptr calls this only for a non-null handle. The function's address is known only at run
// time, so the deleter carries the table, which must outlive the handle; the three deleters below
// work alike.
struct EasyCleanup {
  const Curl* curl;
  void operator()(CURL* handle) const { curl->curl_easy_cleanup(handle); }
};
struct ListFree {
  const Curl* curl;
  void operator()(curl_slist* list) const { curl->curl_slist_free_all(list); }
};
struct URLCleanup {
  const Curl* curl;
  void operator()(CURLU* url) const { curl->curl_url_cleanup(url); }
};
struct CurlFree {
  const Curl* curl;
  void operator()(char* text) const { curl->curl_free(text); }
};
using Easy = std::unique_ptr<CURL, EasyCleanup>;
using HeaderList = std::unique_ptr<curl_slist, ListFree>;
using URL = std::unique_ptr<CURLU, URLCleanup>;
using CurlText = std::unique_ptr<char, CurlFree>;

struct Target {
  std::string scheme;
  std::string host;
};

// Scheme and host of the URL; the rest (path, query, user) never reaches a message.
Target targetOf(const Curl& curl, const std::string& url) {
  URL parsed(curl.curl_url(), {&curl});
  // With flags 0 libcurl guesses no scheme: "example.com/a" fails here, and so does a scheme it
  // doesn't know.
  if (!parsed || curl.curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
    throw VellamorError::network("No HTTP response.");
  }
  Target target;
  char* part = nullptr;
  if (curl.curl_url_get(parsed.get(), CURLUPART_SCHEME, &part, 0) == CURLUE_OK) {
    // libcurl allocates the text it returns; the temporary CurlText frees it at the end of the
    // statement, after the assignment has copied it.
    target.scheme = CurlText(part, {&curl}).get();
  }
  part = nullptr;
  if (curl.curl_url_get(parsed.get(), CURLUPART_HOST, &part, 0) == CURLUE_OK) {
    target.host = CurlText(part, {&curl}).get();
  }
  return target;
}

// The answer as the callbacks fill it, with the body's bound. (libcurl bounds the header
// fields itself.)
struct Reading {
  HTTPResponse& response;
  // In bytes. appendBody() never lets the body grow past it, so the subtraction there can't wrap
  // below zero.
  std::size_t maxBody;
  bool tooLarge = false;
};

// Returning less than was given stops the transfer (CURLE_WRITE_ERROR).
size_t appendBody(char* data, size_t size, size_t count, void* user) {
  auto& reading = *static_cast<Reading*>(user);
  const std::size_t bytes = size * count;
  // Compares with the room left instead of adding, as a sum could overflow. With a bound of 100
  // and 90 bytes held, 10 more are taken and fill it exactly, while 11 are refused whole.
  if (bytes > reading.maxBody - reading.response.body.size()) {
    reading.tooLarge = true;
    return 0;
  }
  reading.response.body.append(data, bytes);
  return bytes;
}

// For " text/html\r\n" first is 1 and last is 9, so 9 characters are kept. Text of nothing but
// white space returns early, as there is no first position to count from.
std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

// libcurl calls this once per header line, with the line end included and no closing NUL. The
// split is at the first colon, so a value may hold more of them; the blank line that ends the
// header has none and is skipped. Repeated fields stay separate entries, in order of arrival.
size_t collectHeader(char* data, size_t size, size_t count, void* user) {
  auto& headers = static_cast<Reading*>(user)->response.headers;
  const std::string_view line(data, size * count);
  // A new status line (after an interim 1xx answer) starts the final answer's fields.
  if (line.starts_with("HTTP/")) {
    headers.clear();
  } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
    headers.emplace_back(trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
  }
  return size * count;
}

// "64 MB", "512 KB" or "100 bytes".
std::string sizeText(std::size_t bytes) {
  // Only whole units are shortened: 1572864 bytes is not a whole number of MB and gives "1536 KB",
  // and 1536 gives "1536 bytes". The lower limits keep 0 from becoming "0 MB".
  if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0) {
    return std::to_string(bytes / (1024 * 1024)) + " MB";
  }
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes / 1024) + " KB";
  return std::to_string(bytes) + " bytes";
}

[[noreturn]] void throwTransportFailure(const Curl& curl, CURLcode code, const char* detail,
                                        const std::string& host) {
  // The error buffer starts out zeroed, so an empty first character means libcurl wrote no detail
  // and its general text for the code is used.
  const std::string reason = detail[0] != '\0' ? detail : curl.curl_easy_strerror(code);
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      throw VellamorError::network(host + " didn't answer in time.");
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      throw VellamorError::network("Could not find " + host + ". Check your internet connection.");
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
      throw VellamorError::network("Could not make a secure connection to " + host + ": " + reason);
    default:
      throw VellamorError::network("Could not reach " + host + ": " + reason);
  }
}

}  // namespace

URLSessionHTTP::URLSessionHTTP(std::string libraryFileName)
    : libraryFileName_(std::move(libraryFileName)) {}

// Blocks until the transfer ends. The callbacks run inside curl_easy_perform on this thread, so
// the local response and reading need no lock.
HTTPResponse URLSessionHTTP::send(const HTTPRequest& request) {
  const Curl& curl = loadCurl(libraryFileName_);
  const Target target = targetOf(curl, request.url);
  if (target.scheme != "http" && target.scheme != "https") {
    throw VellamorError::network("No HTTP response.");
  }

  Easy easy(curl.curl_easy_init(), {&curl});
  if (!easy) throw VellamorError::network("The network library did not start.");
  CURL* handle = easy.get();
  char errorText[CURL_ERROR_SIZE] = {};
  HTTPResponse response;
  Reading reading{response, request.maxResponseBytes};

  curl.curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
  curl.curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl.curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
  curl.curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);  // no SIGALRM: threads may send at once
  curl.curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
  curl.curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl.curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  if (const char* bundle = std::getenv("SSL_CERT_FILE"); bundle != nullptr && bundle[0] != '\0') {
    curl.curl_easy_setopt(handle, CURLOPT_CAINFO, bundle);
    curl.curl_easy_setopt(handle, CURLOPT_CAPATH, nullptr);  // the bundle replaces the store
  }
  curl.curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
  curl.curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, appendBody);
  curl.curl_easy_setopt(handle, CURLOPT_WRITEDATA, &reading);
  curl.curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, collectHeader);
  curl.curl_easy_setopt(handle, CURLOPT_HEADERDATA, &reading);
  // An announced length past the bound is refused before the body comes.
  curl.curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE,
                        static_cast<curl_off_t>(request.maxResponseBytes));

  if (request.method == "GET") {
    curl.curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
  } else if (request.method == "HEAD") {
    // Setting only the method name to HEAD would leave libcurl waiting for a body that never
    // comes.
    curl.curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
  } else {
    curl.curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }
  // A POST without a body still enters here and sends an empty one of length 0, while a DELETE
  // without a body skips this block.
  if (request.body || request.method == "POST") {
    const std::string& body = request.body ? *request.body : std::string();
    // The size must be set before the copy: libcurl then copies that many bytes, where it would
    // otherwise stop at the first NUL.
    curl.curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE,
                          static_cast<curl_off_t>(body.size()));
    curl.curl_easy_setopt(handle, CURLOPT_COPYPOSTFIELDS, body.c_str());
    // COPYPOSTFIELDS turns the request into a POST; keep the caller's method.
    curl.curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }

  // The caller's fields, and empty ones that remove what libcurl would add by itself.
  HeaderList headers(nullptr, {&curl});
  auto add = [&](const std::string& line) {
    curl_slist* extended = curl.curl_slist_append(headers.get(), line.c_str());
    // On failure the old list is intact and `headers` still frees it. On success the returned head
    // already includes the old entries, so ownership is released before the reset; a plain reset
    // would free entries the new list still uses.
    if (extended == nullptr) throw VellamorError::network("The network library ran out of memory.");
    (void)headers.release();
    headers.reset(extended);
  };
  for (const auto& [name, value] : request.headers) {
    // "Name;" is libcurl's way of sending a field with an empty value.
    add(value.empty() ? name + ";" : name + ": " + value);
  }
  // A request that brings only its own Content-Type gets "Accept:" and "Expect:" added here; its
  // Content-Type stays as given.
  for (const char* automatic : {"Accept", "Expect", "Content-Type"}) {
    if (!request.header(automatic)) add(std::string(automatic) + ":");
  }
  // libcurl keeps the pointer and doesn't copy the list, so `headers` must live until the transfer
  // is over.
  curl.curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());

  const CURLcode result = curl.curl_easy_perform(handle);
  if (result == CURLE_UNSUPPORTED_PROTOCOL) throw VellamorError::network("No HTTP response.");
  // An announced length past the bound gives the first code. A body without one is stopped by
  // appendBody(), which gives the second; tooLarge tells that stop from a write error with another
  // cause.
  if (result == CURLE_FILESIZE_EXCEEDED || (result == CURLE_WRITE_ERROR && reading.tooLarge)) {
    throw VellamorError::network(target.host + " sent an answer larger than " +
                                 sizeText(request.maxResponseBytes) +
                                 ", so Vellamor stopped reading it.");
  }
  if (result != CURLE_OK) throwTransportFailure(curl, result, errorText, target.host);

  long status = 0;
  curl.curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  if (status == 0) throw VellamorError::network("No HTTP response.");
  response.status = static_cast<int>(status);
  return response;
}

}  // namespace vellamor
