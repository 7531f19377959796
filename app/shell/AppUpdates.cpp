/*
 * Turns a signed feed into one sentence about whether a newer version exists. A check passes
 * through fetch, verify() and outcome() on a worker, which gets copies of what it needs, and only
 * the finished sentence returns to the main thread. There it goes to the app model's message and
 * to whoever listens for the end of the check. A failed fetch arrives as an exception and gets its
 * own sentence, while a feed that does not verify arrives as an empty announcement. The checking
 * flag, touched on the main thread alone, keeps a second check from starting meanwhile.
 */
#include "app/shell/AppUpdates.h"

#include <openssl/evp.h>

#include <charconv>
#include <exception>
#include <utility>
#include <vector>

#include "AppInfo.h"
#include "app/services/WorkerJob.h"
#include "app/shell/AppModel.h"
#include "kit/base/Digest.h"
#include "kit/base/Json.h"
#include "kit/base/VellamorError.h"
#include "kit/platform/URLSessionHTTP.h"

namespace vellamor {

namespace {

std::string fetchOverTheNetwork(const std::string& url) {
  URLSessionHTTP http;
  HTTPRequest request;
  request.url = url;
  const HTTPResponse response = http.send(request);
  // Any other status throws, so an error page's body never reaches verify() to be reported as an
  // unsigned feed.
  if (response.status != 200) {
    throw VellamorError::network("HTTP " + std::to_string(response.status));
  }
  return response.body;
}

// Takes raw bytes, already decoded from base64. Ed25519 fixes both lengths, so other sizes are
// refused before OpenSSL sees them.
bool signatureHolds(std::string_view message, std::string_view signature, std::string_view key) {
  if (key.size() != 32 || signature.size() != 64) return false;
  EVP_PKEY* publicKey = EVP_PKEY_new_raw_public_key(
      EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(key.data()), key.size());
  if (!publicKey) return false;
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  bool holds = false;
  // Ed25519 hashes internally, so the digest argument must stay null and the message is verified
  // in one call.
  if (context && EVP_DigestVerifyInit(context, nullptr, nullptr, nullptr, publicKey) == 1) {
    // Only 1 means the signature matches; OpenSSL reports a mismatch or an error with other
    // values.
    holds = EVP_DigestVerify(
                context, reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
  }
  // Reached on success and failure alike; freeing a null context does nothing.
  EVP_MD_CTX_free(context);
  EVP_PKEY_free(publicKey);
  return holds;
}

// "0.10.1" gives {0, 10, 1}. An empty piece ("1..2", "1."), trailing text ("2-beta") or a number
// too large for long gives nothing for the whole text.
std::optional<std::vector<long>> versionParts(std::string_view text) {
  std::vector<long> parts;
  while (true) {
    const std::size_t dot = text.find('.');
    const std::string_view piece = text.substr(0, dot);
    long value = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (piece.empty() || error != std::errc() || end != piece.data() + piece.size()) return {};
    parts.push_back(value);
    if (dot == std::string_view::npos) return parts;
    text.remove_prefix(dot + 1);
  }
}

}  // namespace

AppUpdates::AppUpdates(QObject* parent)
    : AppUpdates(Configuration{AppInfo::updateFeed, AppInfo::updatePublicKey}, &fetchOverTheNetwork,
                 parent) {}

AppUpdates::AppUpdates(Configuration configuration, Fetch fetch, QObject* parent)
    : QObject(parent), configuration_(std::move(configuration)), fetch_(std::move(fetch)) {
  // Settled once here: with either string empty, canCheck() stays false and checkForUpdates()
  // returns before fetching.
  available_ =
      hasInfoString(configuration_.feed.c_str()) && hasInfoString(configuration_.publicKey.c_str());
}

void AppUpdates::checkForUpdates() {
  if (!canCheck()) return;
  checking_ = true;
  emit canCheckChanged();
  runOffMain(
      this,
      [fetch = fetch_, configuration = configuration_] {
        return outcome(verify(fetch(configuration.feed), configuration.publicKey),
                       AppInfo::version);
      },
      [this](JobOutcome<QString> result) {
        const QString sentence = result.ok() ? result.result()
                                             : QStringLiteral("Could not check for updates: ") +
                                                   QString::fromStdString(result.failure(""));
        // Cleared before the signals go out, so a listener can already start the next check.
        checking_ = false;
        emit canCheckChanged();
        if (AppModel* model = AppModel::shared()) model->setMessage(sentence);
        emit checked(sentence);
      });
}

std::optional<AppUpdates::Announcement> AppUpdates::verify(std::string_view body,
                                                           std::string_view publicKey) {
  const std::optional<std::string> key = base64Decode(publicKey);
  if (!key) return {};
  try {
    const Json feed = Json::parse(body);
    const Json* version = feed.find("version");
    const Json* url = feed.find("url");
    const Json* signature = feed.find("signature");
    if (!version || !url || !signature || !version->isString() || !url->isString() ||
        !signature->isString()) {
      return {};
    }
    const std::optional<std::string> signatureBytes = base64Decode(signature->asString());
    if (!signatureBytes) return {};
    // The signature covers both fields joined by a newline, so changing either the version or the
    // address invalidates it.
    const std::string message = version->asString() + "\n" + url->asString();
    if (!signatureHolds(message, *signatureBytes, *key)) return {};
    // Only an address the user can open safely.
    if (!url->asString().starts_with("https://")) return {};
    return Announcement{version->asString(), url->asString()};
  } catch (const std::exception&) {
    return {};
  }
}

bool AppUpdates::isNewer(std::string_view candidate, std::string_view current) {
  const auto a = versionParts(candidate), b = versionParts(current);
  if (!a || !b) return false;
  for (std::size_t i = 0; i < std::max(a->size(), b->size()); ++i) {
    // Compares numbers, not text: "0.10" beats "0.9" because 10 > 9, and "1.0" equals "1" because
    // the missing part reads as 0.
    const long x = i < a->size() ? (*a)[i] : 0, y = i < b->size() ? (*b)[i] : 0;
    if (x != y) return x > y;
  }
  return false;
}

QString AppUpdates::outcome(const std::optional<Announcement>& announcement,
                            std::string_view currentVersion) {
  const QString current =
      QString::fromUtf8(currentVersion.data(), static_cast<qsizetype>(currentVersion.size()));
  if (!announcement) {
    return QStringLiteral(
        "Could not check for updates: the update feed is not signed by Vellamor.");
  }
  if (!isNewer(announcement->version, currentVersion)) {
    return QStringLiteral("Vellamor %1 is the newest version.").arg(current);
  }
  // One arg() call fills all three places together, so a "%2" inside the announced version is not
  // replaced in turn.
  return QStringLiteral("Vellamor %1 is available (you have %2). Download it from %3")
      .arg(QString::fromStdString(announcement->version), current,
           QString::fromStdString(announcement->url));
}

}  // namespace vellamor
