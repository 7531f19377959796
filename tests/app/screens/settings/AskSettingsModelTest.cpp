// The Ask section's model without drawing: the explanation for every source, the model
// pills and what choosing one stores, the model text of the key-based sources, and the API
// key that goes to the keychain and shows only as "Saved in Keychain".
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>

#include "app/screens/settings/AskSettingsModel.h"
#include "kit/ask/AskVellamor.h"
#include "kit/store/WorkspaceStore.h"
#include "tests/app/screens/settings/SettingsBench.h"
#include "tests/support/qt/UnitTestMain.h"

using namespace vellamor;
using vellamor::testing::SettingsBench;

Q_DECLARE_METATYPE(std::vector<vellamor::AskProvider>)

namespace {

// The bench with the stored source and these tools installed.
struct AskBench {
  SettingsBench bench;
  std::unique_ptr<AskSettingsModel> ask;

  AskBench(AskProvider source, std::vector<AskProvider> installed) {
    AskVellamor::setInstalledAgents([installed] { return installed; });
    bench.app->store().update([source](Workspace& w) { w.settings.askProvider = source; });
    bench.reloaded([&] { bench.app->reload(true); });
    ask = std::make_unique<AskSettingsModel>();
    ask->setKeychain(&bench.keychain);
  }
  ~AskBench() { AskVellamor::setInstalledAgents({}); }

  QStringList pills() const {
    QStringList out;
    for (const AskModelPill& pill : ask->pillRows()) {
      out << (pill.selected ? "*" : "") + pill.label;
    }
    return out;
  }
};

}  // namespace

class AskSettingsModelTest : public QObject {
  Q_OBJECT

 private slots:
  void theExplanationForEachSource_data() {
    QTest::addColumn<AskProvider>("source");
    QTest::addColumn<std::vector<AskProvider>>("installed");
    QTest::addColumn<QString>("sentence");
    const QString apple = "Apple Intelligence: Ready on this device. Nothing leaves this Mac.";
    QTest::newRow("apple, codex and gemini installed")
        << AskProvider::apple << std::vector{AskProvider::gemini, AskProvider::codex}
        << apple + " To answer with Codex, choose it above. Vellamor asks before sending anything.";
    QTest::newRow("apple, nothing installed")
        << AskProvider::apple << std::vector<AskProvider>{}
        << apple + " Install Claude Code or Codex and sign in to answer with a smarter model.";
    QTest::newRow("claude code")
        << AskProvider::claudeCode << std::vector{AskProvider::claudeCode}
        << "Claude Code answers with your own sign-in and the model you pick. It reads your "
           "numbers through Vellamor's tools on this Mac and can't change anything. Your "
           "question goes to Anthropic under your account.";
    QTest::newRow("codex") << AskProvider::codex << std::vector{AskProvider::codex}
                           << "Codex answers with your own sign-in and the model you pick. It "
                              "reads your numbers through Vellamor's tools on this Mac and can't "
                              "change anything. Your question goes to OpenAI under your account.";
    QTest::newRow("gemini") << AskProvider::gemini << std::vector{AskProvider::gemini}
                            << "Gemini answers through Antigravity with your own Google sign-in "
                               "and the model you pick. It gets a summary of your numbers, has no "
                               "tools, and can't change anything. Your question goes to Google "
                               "under your account.";
    for (AskProvider key : {AskProvider::claude, AskProvider::openai}) {
      QTest::newRow(rawValue(key).data())
          << key << std::vector<AskProvider>{}
          << "Your question and a short summary of your numbers go straight to the provider "
             "with your key. Vellamor has no server.";
    }
  }
  void theExplanationForEachSource() {
    QFETCH(AskProvider, source);
    QFETCH(std::vector<AskProvider>, installed);
    QFETCH(QString, sentence);
    QCOMPARE(AskSettingsModel::explainerText(source, installed, "Ready on this device"), sentence);
  }

  void localAgentsAndKeyProvidersShowTheirOwnRows() {
    {
      AskBench bench(AskProvider::apple, {});
      QVERIFY(!bench.ask->showsModelPills());
      QCOMPARE(bench.ask->keyProvider(), QString());
    }
    {
      AskBench bench(AskProvider::codex, {AskProvider::codex});
      QVERIFY(bench.ask->showsModelPills());
      QCOMPARE(bench.ask->keyProvider(), QString());
    }
    {
      // A chosen agent whose tool is gone answers as Apple Intelligence.
      AskBench bench(AskProvider::codex, {});
      QCOMPARE(bench.ask->source(), static_cast<int>(AskProvider::apple));
      QVERIFY(!bench.ask->showsModelPills());
    }
    {
      AskBench bench(AskProvider::openai, {});
      QVERIFY(!bench.ask->showsModelPills());
      QCOMPARE(bench.ask->keyProvider(), QString("openai"));
      QCOMPARE(bench.ask->providerModel(), QString("gpt-6.1-sol"));
    }
  }

  void choosingAGeminiModelStoresItAndTheDefaultRemovesIt() {
    AskBench bench(AskProvider::gemini, {AskProvider::gemini});
    QCOMPARE(bench.pills(), QStringList({"*Gemini 4 Carbon", "Gemini 4 Neon", "Gemini 4 Argon",
                                         "Gemini 4 Hydrogen"}));
    // The choice moves the mark: the two rows whose mark moved change, the pills stay.
    QSignalSpy reset(bench.ask->modelPills(), &QAbstractItemModel::modelReset);
    QSignalSpy changed(bench.ask->modelPills(), &QAbstractItemModel::dataChanged);
    QVERIFY(bench.bench.reloaded([&] { bench.ask->chooseAgentModel("gemini-4-neon-high"); }));
    QCOMPARE(reset.count(), 0);
    QList<int> rows;
    for (const QList<QVariant>& change : changed) {
      for (int row = change.at(0).toModelIndex().row(); row <= change.at(1).toModelIndex().row();
           ++row) {
        rows << row;
      }
    }
    QCOMPARE(rows, QList<int>({0, 1}));
    WorkspaceStore store(bench.bench.path());
    using Models = std::map<std::string, std::string>;
    QCOMPARE(store.loadWorkspace().settings.agentModels,
             std::optional<Models>(Models{{"gemini", "gemini-4-neon-high"}}));
    QCOMPARE(bench.pills(), QStringList({"Gemini 4 Carbon", "*Gemini 4 Neon", "Gemini 4 Argon",
                                         "Gemini 4 Hydrogen"}));
    QVERIFY(bench.bench.reloaded([&] { bench.ask->chooseAgentModel(""); }));
    // The map stays, empty.
    QCOMPARE(store.loadWorkspace().settings.agentModels, std::optional<Models>(Models{}));
    QCOMPARE(bench.pills().first(), QString("*Gemini 4 Carbon"));
  }

  void aStoredModelOutsideTheTableSelectsNoPill() {
    Settings settings;
    settings.agentModels = std::map<std::string, std::string>{{"claude-code", "claude-9"}};
    for (const AskModelPill& pill : AskSettingsModel::pills(AskProvider::claudeCode, settings)) {
      QVERIFY(!pill.selected);
    }
  }

  void theModelTextIsStoredAsTyped() {
    AskBench bench(AskProvider::claude, {});
    QVERIFY(bench.bench.reloaded([&] { bench.ask->saveProviderModel(" claude-x "); }));
    QCOMPARE(WorkspaceStore(bench.bench.path()).loadWorkspace().settings.claudeModel,
             std::string(" claude-x "));
    QCOMPARE(bench.ask->providerModel(), QString(" claude-x "));
  }

  // The key field's placeholder names the provider chosen, and says so to the view when the
  // choice moves from one key-based provider to the other (neither key stored).
  void theKeyPlaceholderFollowsTheProvider() {
    AskBench bench(AskProvider::claude, {});
    QCOMPARE(bench.ask->keyPlaceholder(), QString("Claude API key"));
    const QMetaObject* type = bench.ask->metaObject();
    const QMetaProperty placeholder = type->property(type->indexOfProperty("keyPlaceholder"));
    QSignalSpy announced(bench.ask.get(), placeholder.notifySignal());
    bench.bench.app->store().update(
        [](Workspace& w) { w.settings.askProvider = AskProvider::openai; });
    bench.bench.reloaded([&] { bench.bench.app->reload(true); });
    QCOMPARE(bench.ask->keyPlaceholder(), QString("OpenAI API key"));
    QVERIFY(announced.count() > 0);
  }

  void theKeyGoesToTheKeychainAndIsNeverShown() {
    AskBench bench(AskProvider::claude, {});
    QCOMPARE(bench.ask->keyPlaceholder(), QString("Claude API key"));
    QVERIFY(!bench.ask->canSaveKey("  \n"));
    QSignalSpy stored(bench.ask.get(), &AskSettingsModel::apiKeyStored);
    bench.ask->saveAPIKey("   ");
    QVERIFY(testing::finishPoolJobs());
    QCOMPARE(stored.count(), 0);
    QVERIFY(!bench.bench.keychain.read(Keychain::Item::claudeKey()));

    bench.ask->saveAPIKey(" sk-ant-123\n");
    QVERIFY(stored.wait(testing::asyncTimeout));
    QCOMPARE(bench.bench.keychain.read(Keychain::Item::claudeKey()),
             std::optional<std::string>("sk-ant-123"));
    QCOMPARE(bench.bench.app->keysVersion(), 1);
    QTRY_COMPARE(bench.ask->keyPlaceholder(), QString("Saved in Keychain"));
    // A new key replaces the old one.
    bench.ask->saveAPIKey("sk-ant-456");
    QVERIFY(stored.wait(testing::asyncTimeout));
    QCOMPARE(bench.bench.keychain.read(Keychain::Item::claudeKey()),
             std::optional<std::string>("sk-ant-456"));
  }
};

VELLAMOR_REGISTER_TEST(AskSettingsModelTest);

#include "AskSettingsModelTest.moc"
