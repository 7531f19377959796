// The settings' Qt Quick tests run against an app model on the settings' test workspace
// (SettingsBench.h) with the Claude API key as the answer source, the keychain in memory
// and the clock fixed, and a SimpleFIN Bridge over TLS on 127.0.0.1 whose authority the
// network client trusts (SSL_CERT_FILE). Every other address goes through a proxy that is
// not there, so nothing leaves the machine. QML reads `settingsFixture` to look at the
// workspace files, the keychain and the stored preferences afterwards, for the bridge's
// setup token, for a folder to save files in, and for the web pages the app asked to open
// (caught here, so no browser starts).
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

#include "app/shell/AppModel.h"
#include "kit/ask/AskVellamor.h"
#include "kit/base/Digest.h"
#include "kit/platform/Keychain.h"
#include "kit/store/WorkspaceStore.h"
#include "tests/app/screens/settings/SettingsBench.h"
#include "tests/support/TLSTestServer.h"
#include "tests/support/qt/QuickFixture.h"
#include "ui/theme/StandardDefaults.h"
#include "ui/theme/VellamorPreferences.h"

namespace {

using namespace vellamor;

// What the bridge answers: a claim of the setup token, then the accounts with two
// transactions in the days before the fixture's clock.
vellamor::testing::ServerReply bridgeAnswer(const vellamor::testing::ReceivedRequest& request,
                                            int port) {
  using vellamor::testing::ServerReply;
  if (request.method == "POST" && request.target == "/claim/token-1") {
    return {200,
            {{"Content-Type", "text/plain"}},
            "https://demo:secret@127.0.0.1:" + std::to_string(port) + "/simplefin",
            false};
  }
  if (request.method == "GET" && request.target.rfind("/simplefin/accounts", 0) == 0) {
    const long long now = vellamor::testing::settingsNow().time_since_epoch().count();
    return ServerReply::json(
        200, R"({"errors":[],"accounts":[{"id":"everyday","name":"Everyday Checking",
          "currency":"USD","balance":"2210.00","balance-date":)" +
                 std::to_string(now) +
                 R"(,"org":{"name":"Bridge Credit Union"},"transactions":[
          {"id":"b1","posted":)" +
                 std::to_string(now - 2 * 86400) +
                 R"(,"amount":"-18.25","description":"BAKERY"},
          {"id":"b2","posted":)" +
                 std::to_string(now - 9 * 86400) +
                 R"(,"amount":"-64.00","description":"FUEL"}]}]})");
  }
  return {404, {}, {}, false};
}

class SettingsFixtureObject : public QObject {
  Q_OBJECT

  // The setup token of the bridge on 127.0.0.1.
  Q_PROPERTY(QString setupToken MEMBER setupToken_ CONSTANT)
  // The web addresses the app asked the desktop to open, in order (no browser starts).
  Q_PROPERTY(QStringList openedLinks MEMBER openedLinks_ NOTIFY openedLinksChanged)

 public:
  SettingsFixtureObject(QString workspace, QString files, QString setupToken)
      : workspace_(std::move(workspace)),
        files_(std::move(files)),
        setupToken_(std::move(setupToken)) {}

  // Writes a file of the test's own.
  Q_INVOKABLE QUrl writeFile(const QString& name, const QString& text) const {
    QFile file(QDir(files_).filePath(name));
    if (file.open(QIODevice::WriteOnly)) file.write(text.toUtf8());
    return QUrl::fromLocalFile(file.fileName());
  }

  // Stores the Claude model as another writer would (an agent, the phone).
  Q_INVOKABLE void storeClaudeModel(const QString& model) const {
    WorkspaceStore(workspace_.toStdString()).update([&](Workspace& workspace) {
      workspace.settings.claudeModel = model.toStdString();
    });
  }

  // Answers with the local agent `raw` ("codex"), installed as the only one, or, given "",
  // with the Claude key as the workspace starts; the caller reloads.
  Q_INVOKABLE void answerWith(const QString& raw) const {
    const auto agent = fromRaw<AskProvider>(raw.toStdString());
    AskVellamor::setInstalledAgents(
        [agent] { return agent ? std::vector{*agent} : std::vector<AskProvider>{}; });
    WorkspaceStore(workspace_.toStdString()).update([&](Workspace& workspace) {
      workspace.settings.askProvider = agent.value_or(AskProvider::claude);
    });
  }

  // The text of a workspace file ("workspace.json"); empty when it is missing.
  Q_INVOKABLE QString workspaceFile(const QString& name) const {
    QFile file(QDir(workspace_).filePath(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  // The names in the workspace's Backups folder.
  Q_INVOKABLE QStringList backups() const {
    return QDir(QDir(workspace_).filePath(QStringLiteral("Backups"))).entryList(QDir::Files);
  }
  // The absolute path of a place in a private folder for the test's own files, as a user
  // types it; a sub-folder made there.
  Q_INVOKABLE QString filePath(const QString& name) const { return QDir(files_).filePath(name); }
  Q_INVOKABLE void makeFolder(const QString& name) const { QDir(files_).mkpath(name); }
  Q_INVOKABLE bool fileExists(const QString& name) const {
    return QFile::exists(QDir(files_).filePath(name));
  }
  Q_INVOKABLE QString preference(const QString& key) const {
    QSettings& store = VellamorPreferences::store();
    store.sync();
    return store.value(key).toString();
  }
  Q_INVOKABLE void setPreference(const QString& key, const QString& value) const {
    VellamorPreferences::store().setValue(key, value);
  }
  // A value of the standard preferences, where the support prompt keeps its state.
  Q_INVOKABLE QString standardPreference(const QString& key) const {
    return QString::fromStdString(standardUserDefaults().read(key.toStdString()).value_or(""));
  }
  Q_INVOKABLE void setStandardPreference(const QString& key, const QString& value) const {
    standardUserDefaults().write(key.toStdString(), value.toStdString());
  }
  // The keychain's value of an item of the Ask section ("ask.claude-key"); empty when none.
  Q_INVOKABLE QString keychainValue(const QString& account) const {
    for (const Keychain::Item& item :
         {Keychain::Item::claudeKey(), Keychain::Item::openAIKey(), Keychain::Item::plaidClientID(),
          Keychain::Item::plaidSecret()}) {
      if (QString::fromStdString(item.account()) == account) {
        return QString::fromStdString(Keychain::shared().read(item).value_or(""));
      }
    }
    return {};
  }

 signals:
  void openedLinksChanged();

 public slots:
  void openLink(const QUrl& url) {
    openedLinks_ << url.toString();
    emit openedLinksChanged();
  }

 private:
  QString workspace_;
  QString files_;
  QString setupToken_;
  QStringList openedLinks_;
};

class SettingsFixture : public vellamor::testing::QuickFixture {
 public:
  ~SettingsFixture() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }

  void applicationAvailable() override {
    qputenv("VELLAMOR_MEMORY_KEYCHAIN", "1");
    certificates_.writeAuthority(files_.filePath("authority.pem").toStdString());
    qputenv("SSL_CERT_FILE", files_.filePath("authority.pem").toLocal8Bit());
    qputenv("https_proxy", "http://127.0.0.1:9");
    qputenv("http_proxy", "http://127.0.0.1:9");
    qputenv("no_proxy", "127.0.0.1");
    bridge_ = std::make_unique<vellamor::testing::TLSTestServer>(
        certificates_, [this](const vellamor::testing::ReceivedRequest& request) {
          return bridgeAnswer(request, bridge_->port());
        });
    vellamor::testing::writeSettingsWorkspace(workspace_.path().toStdString());
    WorkspaceStore(workspace_.path().toStdString()).update([](Workspace& w) {
      w.settings.askProvider = AskProvider::claude;
    });
    const auto now = vellamor::testing::settingsNow();
    model_ = std::make_unique<AppModel>(
        workspace_.path().toStdString(), [](std::string_view) {}, Clock::fixed(now));
    const std::string claim = bridge_->origin() + "/claim/token-1";
    object_ = std::make_unique<SettingsFixtureObject>(workspace_.path(), files_.path(),
                                                      QString::fromStdString(base64Encode(claim)));
    QDesktopServices::setUrlHandler(QStringLiteral("https"), object_.get(), "openLink");
  }

  void engineAvailable(QQmlEngine& engine) override {
    engine.rootContext()->setContextProperty(QStringLiteral("settingsFixture"), object_.get());
  }

 private:
  QTemporaryDir workspace_;
  QTemporaryDir files_;
  vellamor::testing::TestCertificates certificates_;
  std::unique_ptr<vellamor::testing::TLSTestServer> bridge_;
  std::unique_ptr<AppModel> model_;
  std::unique_ptr<SettingsFixtureObject> object_;
};

}  // namespace

VELLAMOR_QUICK_FIXTURE(SettingsFixture);

#include "SettingsQuickSetup.moc"
