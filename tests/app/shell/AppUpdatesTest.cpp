// Update checking: a build without a feed and key offers nothing; an announcement counts
// only when its signature holds under the built-in key; versions compare by their parts;
// a check reports its outcome without blocking.
#include <QSignalSpy>
#include <QTest>

#include <openssl/evp.h>

#include <memory>
#include <string>

#include "app/shell/AppUpdates.h"
#include "kit/base/Digest.h"
#include "tests/support/qt/UnitTestMain.h"

using namespace vellamor;

namespace {

// A fresh Ed25519 key pair: signs messages, gives its public key in base64.
class Signer {
 public:
  // Generation allocates the key because key_ starts out null. The context serves only this step
  // and is freed here, while the key lives until the destructor.
  Signer() {
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    EVP_PKEY_keygen_init(context);
    EVP_PKEY_keygen(context, &key_);
    EVP_PKEY_CTX_free(context);
  }
  ~Signer() { EVP_PKEY_free(key_); }

  // An Ed25519 public key is 32 raw bytes. The call takes the buffer's size in and leaves the
  // written length in size.
  std::string publicKey() const {
    unsigned char raw[32];
    std::size_t size = sizeof raw;
    EVP_PKEY_get_raw_public_key(key_, raw, &size);
    return base64Encode(std::string(reinterpret_cast<char*>(raw), size));
  }

  // Ed25519 hashes internally, so the digest argument has to stay null and the whole message is
  // signed in one call, with no separate updates. The signature takes 64 bytes.
  std::string sign(const std::string& message) const {
    unsigned char signature[64];
    std::size_t size = sizeof signature;
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key_);
    EVP_DigestSign(context, signature, &size,
                   reinterpret_cast<const unsigned char*>(message.data()), message.size());
    EVP_MD_CTX_free(context);
    return base64Encode(std::string(reinterpret_cast<char*>(signature), size));
  }

  // The signature covers the version, a newline byte and the URL, not the JSON text around them.
  // Both values are pasted in unescaped, so they must hold no quotes or backslashes.
  std::string feed(const std::string& version, const std::string& url) const {
    return "{\"version\": \"" + version + "\", \"url\": \"" + url + "\", \"signature\": \"" +
           sign(version + "\n" + url) + "\"}";
  }

 private:
  EVP_PKEY* key_ = nullptr;
};

}  // namespace

class AppUpdatesTest : public QObject {
  Q_OBJECT

 private slots:
  void noFeedNoKeyNoChecking_data() {
    QTest::addColumn<QString>("feed");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("available");
    QTest::newRow("neither") << ""
                             << "" << false;
    QTest::newRow("feed only") << "https://updates.example/feed.json"
                               << "" << false;
    QTest::newRow("key only") << ""
                              << "a2V5" << false;
    // Four base64 characters carry at most three bytes, far short of a 32-byte key, yet checking
    // is offered: availability does not depend on the key being usable.
    QTest::newRow("both") << "https://updates.example/feed.json"
                          << "a2V5" << true;
  }
  void noFeedNoKeyNoChecking() {
    QFETCH(QString, feed);
    QFETCH(QString, key);
    QFETCH(bool, available);
    int fetches = 0;
    AppUpdates updates({feed.toStdString(), key.toStdString()}, [&](const std::string&) {
      ++fetches;
      return std::string("{}");
    });
    QCOMPARE(updates.available(), available);
    QCOMPARE(updates.canCheck(), available);
    if (!available) {
      // Asked for although canCheck() is false. The pool is drained before counting, or a fetch
      // still on its way to a worker would be missed.
      updates.checkForUpdates();
      QVERIFY(testing::finishPoolJobs());
      QCOMPARE(fetches, 0);
    }
  }

  void onlySignedAnnouncementsCount() {
    const Signer vellamor, someoneElse;
    const std::string key = vellamor.publicKey();
    const auto good = AppUpdates::verify(vellamor.feed("0.2.0", "https://vellamor.app/get"), key);
    QVERIFY(good);
    QCOMPARE(good->version, std::string("0.2.0"));
    QCOMPARE(good->url, std::string("https://vellamor.app/get"));

    // Signed by another key, altered after signing, unsigned, not HTTPS, or not JSON.
    QVERIFY(!AppUpdates::verify(someoneElse.feed("0.2.0", "https://vellamor.app/get"), key));
    std::string altered = vellamor.feed("0.2.0", "https://vellamor.app/get");
    // The first match is the version field, and the replacement has the same five characters, so
    // the JSON stays well formed. Only the signature, made over 0.2.0, no longer fits.
    altered.replace(altered.find("0.2.0"), 5, "9.9.9");
    QVERIFY(!AppUpdates::verify(altered, key));
    QVERIFY(!AppUpdates::verify("{\"version\": \"0.2.0\", \"url\": \"https://x\"}", key));
    // Properly signed, so the plain HTTP address alone causes the refusal.
    QVERIFY(!AppUpdates::verify(vellamor.feed("0.2.0", "http://vellamor.app/get"), key));
    QVERIFY(!AppUpdates::verify("not json", key));
    // A sound announcement with an unusable key gives an empty result, not an exception.
    QVERIFY(!AppUpdates::verify(vellamor.feed("0.2.0", "https://vellamor.app/get"), "short"));
  }

  void versionsCompareByParts_data() {
    QTest::addColumn<QString>("candidate");
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("newer");
    QTest::newRow("patch") << "0.1.1"
                           << "0.1.0" << true;
    // As text "0.10.0" sorts before "0.9.0"; as numbers 10 beats 9.
    QTest::newRow("ten after nine") << "0.10.0"
                                    << "0.9.0" << true;
    QTest::newRow("same") << "0.1.0"
                          << "0.1.0" << false;
    QTest::newRow("older") << "0.0.9"
                           << "0.1.0" << false;
    QTest::newRow("missing part is zero") << "0.1"
                                          << "0.1.0" << false;
    // The missing fourth part of 0.1.0 counts as 0, and 1 is greater.
    QTest::newRow("longer") << "0.1.0.1"
                            << "0.1.0" << true;
    // 0.2.0 alone would be newer than 0.1.0, so the suffix makes the whole candidate not count.
    QTest::newRow("not a number") << "0.2.0-beta"
                                  << "0.1.0" << false;
    QTest::newRow("empty") << ""
                           << "0.1.0" << false;
  }
  void versionsCompareByParts() {
    QFETCH(QString, candidate);
    QFETCH(QString, current);
    QFETCH(bool, newer);
    QCOMPARE(AppUpdates::isNewer(candidate.toStdString(), current.toStdString()), newer);
  }

  void aCheckReportsItsOutcome() {
    const Signer vellamor;
    // The fetch borrows the signer by reference, so the signer is declared first and outlives the
    // updates object. A wrong address throws, which would change the reported text below.
    AppUpdates updates({"https://updates.example/feed.json", vellamor.publicKey()},
                       [&](const std::string& url) {
                         if (url != "https://updates.example/feed.json") throw std::exception();
                         return vellamor.feed("99.0.0", "https://vellamor.app/get");
                       });
    // The spy has to be connected before the check starts, or it could miss the report.
    QSignalSpy checked(&updates, &AppUpdates::checked);
    updates.checkForUpdates();
    // The fetch runs off the main thread; a second request meanwhile is ignored.
    QVERIFY(!updates.canCheck());
    updates.checkForUpdates();
    // Waiting runs the event loop so the worker's outcome can arrive. One report for two requests
    // shows that the second was dropped, not queued.
    QVERIFY(checked.wait(testing::asyncTimeout));
    QCOMPARE(checked.count(), 1);
    QVERIFY(checked.at(0).at(0).toString().startsWith("Vellamor 99.0.0 is available"));
    QVERIFY(checked.at(0).at(0).toString().endsWith("https://vellamor.app/get"));
    QVERIFY(updates.canCheck());
  }

  void aFailedFetchSaysSo() {
    // The fetch throws before there is any announcement to verify, so the key only has to make
    // checking available. The lambda spells out its return type because a body that only throws
    // would deduce void.
    AppUpdates updates({"https://updates.example/feed.json", "a2V5"},
                       [](const std::string&) -> std::string {
                         throw std::runtime_error("Could not reach updates.example.");
                       });
    QSignalSpy checked(&updates, &AppUpdates::checked);
    updates.checkForUpdates();
    QVERIFY(checked.wait(testing::asyncTimeout));
    QCOMPARE(checked.at(0).at(0).toString(),
             QString("Could not check for updates: Could not reach updates.example."));
  }
};

VELLAMOR_REGISTER_TEST(AppUpdatesTest);
#include "AppUpdatesTest.moc"
