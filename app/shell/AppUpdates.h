// AppUpdates: "Check for Updates…". Only a build configured with an update feed and the
// public key its announcements are signed with has it (AppInfo::updateFeed and
// ::updatePublicKey); without both there is no menu item and nothing is ever fetched.
//
// A check fetches the feed over HTTPS off the main thread: one JSON object
// {"version": "0.2.0", "url": "https://…", "signature": base64 Ed25519 signature of
// version + "\n" + url}. Only an announcement whose signature holds under the built-in key
// counts. The app then says, in the message alert, whether a newer version is out and
// where to get it; it never downloads or runs anything itself.
//
// Main thread only.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vellamor {

class AppUpdates : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

  // The build checks for updates at all: the menu item exists.
  Q_PROPERTY(bool available READ available CONSTANT FINAL)
  // A check can start now (none is running).
  Q_PROPERTY(bool canCheck READ canCheck NOTIFY canCheckChanged FINAL)

 public:
  struct Configuration {
    std::string feed;       // https address
    std::string publicKey;  // base64 of the 32-byte Ed25519 key
  };

  struct Announcement {
    std::string version;
    std::string url;
    bool operator==(const Announcement&) const = default;
  };

  // The body of the feed; throws VellamorError (network) on failure. Runs off the main
  // thread.
  using Fetch = std::function<std::string(const std::string& url)>;

  // This build's configuration, fetching over the network.
  explicit AppUpdates(QObject* parent = nullptr);
  AppUpdates(Configuration configuration, Fetch fetch, QObject* parent = nullptr);

  // True for a text of at least one character.
  static bool hasInfoString(const char* value) { return value != nullptr && *value != '\0'; }

  bool available() const { return available_; }
  bool canCheck() const { return available_ && !checking_; }

  // Starts a check the user asked for; does nothing without a feed or while one runs.
  Q_INVOKABLE void checkForUpdates();

  // The announcement in a feed body when its signature holds under `publicKey`; nothing
  // for anything else (unsigned, forged, malformed, a key that is no Ed25519 key).
  static std::optional<Announcement> verify(std::string_view body, std::string_view publicKey);
  // Whether dotted version `candidate` ("0.10.1") is later than `current`; missing parts
  // count as 0, and a part that is not a number makes it not later.
  static bool isNewer(std::string_view candidate, std::string_view current);
  // The sentence a finished check shows.
  static QString outcome(const std::optional<Announcement>& announcement,
                         std::string_view currentVersion);

 signals:
  void canCheckChanged();
  // A check ended with this sentence (also put into the app model's message).
  void checked(const QString& sentence);

 private:
  Configuration configuration_;
  Fetch fetch_;
  bool available_ = false;
  bool checking_ = false;
};

}  // namespace vellamor
