// Who answers Ask questions: the options offered, the consent texts, the agents' model
// titles, and switching through the picker's model (nothing for the current source, at
// once for Apple Intelligence, only after consent for the rest, a failed write shown).
#include <QSignalSpy>
#include <QTest>

#include "app/screens/asksource/AskSourceChoice.h"
#include "app/screens/asksource/AskSourceModel.h"
#include "tests/app/screens/fixtures/PlanBench.h"
#include "tests/support/qt/UnitTestMain.h"
#include "ui/marks/ProviderMarks.h"

using namespace vellamor;

// addColumn and QFETCH carry AskProvider through Qt's metatype system, which needs this
// declaration. The macro has to stand outside any namespace, hence the full name.
Q_DECLARE_METATYPE(vellamor::AskProvider)

namespace {

// choose() takes the int of the QML enum. Going through fromKit avoids relying on both enums
// numbering their values alike.
int qml(AskProvider provider) { return static_cast<int>(AskProviders::fromKit(provider)); }

std::vector<AskProvider> providers(const AskSourceModel& model) { return model.options(); }

}  // namespace

class AskSourceTest : public QObject {
  Q_OBJECT

 private slots:
  void optionsKeepTheirOrder() {
    using enum AskProvider;
    // With no agent installed, Apple Intelligence and the two API key sources are still offered.
    QCOMPARE(AskSourceChoice::options({}), (std::vector<AskProvider>{apple, claude, openai}));
    // Installed agents come in their own order, whatever order the hook gives.
    QCOMPARE(AskSourceChoice::options({gemini, claudeCode}),
             (std::vector<AskProvider>{apple, claudeCode, gemini, claude, openai}));
    // Agents given as codex, gemini, claudeCode come out as claudeCode, codex, gemini, between
    // Apple Intelligence and the API keys.
    QCOMPARE(AskSourceChoice::options({codex, gemini, claudeCode}),
             (std::vector<AskProvider>{apple, claudeCode, codex, gemini, claude, openai}));
  }

  void consentTexts_data() {
    QTest::addColumn<AskProvider>("target");
    // Only the decline button depends on the source being left; the other three texts depend on
    // the target alone.
    QTest::addColumn<AskProvider>("current");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("accept");
    QTest::addColumn<QString>("decline");
    // The wording shared by every row is kept in pieces, so a row spells out only the source's
    // name, the company behind it and whether tools are mentioned.
    const QString middle =
        " gets your question, your account names and balances, spending totals, budgets, "
        "recurring charges and up to 40 recent transactions";
    const QString tail =
        " under your own account and their terms. Apple Intelligence keeps everything on this "
        "Mac, and you can switch back any time in Settings.";
    // Begins with a comma and ends the sentence itself, so it takes the place of the bare "." that
    // the rows without tools add.
    const QString tools = ", and it can read more through Vellamor's read-only tools.";
    QTest::newRow("codex reads through the tools")
        << AskProvider::codex << AskProvider::apple << "Send your financial data to Codex?"
        << "When you ask a question, Codex" + middle + tools + " That goes to OpenAI" + tail
        << "Use Codex"
        << "Keep Apple Intelligence";
    QTest::newRow("gemini has no tools")
        << AskProvider::gemini << AskProvider::apple << "Send your financial data to Gemini?"
        << "When you ask a question, Gemini" + middle + "." + " That goes to Google" + tail
        << "Use Gemini"
        << "Keep Apple Intelligence";
    // The decline text names Claude Code, while the detail still speaks of Apple Intelligence,
    // since the tail is the same whatever source is current.
    QTest::newRow("between two outside sources")
        << AskProvider::openai << AskProvider::claudeCode
        << "Send your financial data to OpenAI API key?"
        << "When you ask a question, OpenAI API key" + middle + "." + " That goes to OpenAI" + tail
        << "Use OpenAI API key"
        << "Keep Claude Code";
    QTest::newRow("claude key") << AskProvider::claude << AskProvider::apple
                                << "Send your financial data to Claude API key?"
                                << "When you ask a question, Claude API key" + middle + "." +
                                       " That goes to Anthropic" + tail
                                << "Use Claude API key"
                                << "Keep Apple Intelligence";
  }

  void consentTexts() {
    QFETCH(AskProvider, target);
    QFETCH(AskProvider, current);
    QFETCH(QString, message);
    QFETCH(QString, detail);
    QFETCH(QString, accept);
    QFETCH(QString, decline);
    QCOMPARE(QString::fromStdString(AskSourceChoice::consentMessage(target)), message);
    QCOMPARE(QString::fromStdString(AskSourceChoice::consentDetail(target)), detail);
    QCOMPARE(QString::fromStdString(AskSourceChoice::consentAccept(target)), accept);
    QCOMPARE(QString::fromStdString(AskSourceChoice::consentDecline(current)), decline);
  }

  // A missing choice and an unknown one are told apart for Claude Code ("Default" against "default
  // model"), while Gemini shows "Gemini 4 Carbon" for both.
  void agentModelTitles() {
    struct Case {
      AskProvider agent;
      std::optional<std::string> stored;
      const char* title;
    };
    const Case cases[] = {
        {AskProvider::claudeCode, std::nullopt, "Default"},
        {AskProvider::claudeCode, "claude-sonnet-5-5", "Sonnet 5.5"},
        {AskProvider::claudeCode, "claude-unknown", "default model"},
        {AskProvider::codex, "gpt-6-luna", "GPT-6 Luna"},
        {AskProvider::gemini, std::nullopt, "Gemini 4 Carbon"},
        {AskProvider::gemini, "gemini-4-neon-high", "Gemini 4 Neon"},
        {AskProvider::gemini, "gemini-9", "Gemini 4 Carbon"},
    };
    for (const Case& c : cases) {
      Settings settings;
      if (c.stored) {
        // Models are stored per agent under the provider's raw value. For nullopt the map is left
        // unset, so the title has to come from the agent's default.
        settings.agentModels =
            std::map<std::string, std::string>{{std::string(rawValue(c.agent)), *c.stored}};
      }
      QCOMPARE(AskSourceChoice::agentModelTitle(c.agent, settings), std::string(c.title));
    }
  }

  void choosingTheCurrentSourceWritesNothing() {
    testing::PlanBench bench;
    // Codex is stored but its tool is missing: Apple Intelligence is current.
    bench.model().updateWorkspace(
        [](Workspace& w) { w.settings.askProvider = AskProvider::codex; });
    // The stored choice has to be in place before the model is built, since current() is checked
    // straight after construction.
    bench.settle();
    AskSourceModel model(&bench.model(), [] { return std::vector<AskProvider>{}; });
    QCOMPARE(model.current(), AskProvider::apple);
    QCOMPARE(providers(model), AskSourceChoice::options({}));
    // Current is Apple Intelligence while Codex is stored. Choosing Apple Intelligence must
    // therefore neither open the consent nor overwrite the stored choice, which would lose Codex
    // for the day its tool is back.
    QSignalSpy consent(&model, &AskSourceModel::consentChanged);
    model.choose(qml(AskProvider::apple));
    bench.settle();
    QCOMPARE(consent.count(), 0);
    QCOMPARE(bench.stored().settings.askProvider, AskProvider::codex);
  }

  void appleNeedsNoConsentTheOthersDo() {
    testing::PlanBench bench;
    std::vector<AskProvider> installed = {AskProvider::claudeCode};
    // The list is captured by reference, so clearing it later in the test changes what the hook
    // answers.
    AskSourceModel model(&bench.model(), [&] { return installed; });
    QSignalSpy current(&model, &AskSourceModel::currentChanged);

    // Declining writes nothing.
    model.choose(qml(AskProvider::claudeCode));
    // The consent is open at once, and nothing has been written at this point; only
    // acceptConsent() leads to a write.
    QVERIFY(model.consentOpen());
    QCOMPARE(model.consentMessage(), QString("Send your financial data to Claude Code?"));
    QCOMPARE(model.consentDecline(), QString("Keep Apple Intelligence"));
    model.declineConsent();
    QVERIFY(!model.consentOpen());
    bench.settle();
    QCOMPARE(bench.stored().settings.askProvider, AskProvider::apple);

    // Accepting writes and moves the mark after the reload.
    model.choose(qml(AskProvider::claudeCode));
    model.acceptConsent();
    bench.settle();
    QCOMPARE(bench.stored().settings.askProvider, AskProvider::claudeCode);
    // The current source follows the stored workspace, so it may change later than the write and
    // is waited for.
    QTRY_COMPARE(model.current(), AskProvider::claudeCode);
    // At least one signal is required, not an exact number, as a reload may report the change more
    // than once.
    QVERIFY(current.count() >= 1);

    // Leaving an outside source for another asks again and names the one left.
    model.choose(qml(AskProvider::openai));
    QCOMPARE(model.consentDecline(), QString("Keep Claude Code"));
    model.declineConsent();

    // Back to Apple Intelligence: at once.
    model.choose(qml(AskProvider::apple));
    // Checked before settling: a switch to Apple Intelligence must never have opened the consent.
    QVERIFY(!model.consentOpen());
    bench.settle();
    QCOMPARE(bench.stored().settings.askProvider, AskProvider::apple);

    // An uninstalled tool leaves the options at the next refresh, the rest in order.
    installed.clear();
    // refresh() makes the model ask the hook again. With no agent left, the options equal those
    // for an empty list.
    model.refresh();
    QCOMPARE(providers(model), AskSourceChoice::options({}));
  }

  void theHintSwitchesFromAppleExplicitly() {
    testing::PlanBench bench;
    AskSourceModel model(&bench.model(),
                         [] { return std::vector<AskProvider>{AskProvider::codex}; });
    // The caller passes the source being left along with the target, as kit values instead of QML
    // ints. Codex still needs consent on this path.
    model.switchSource(AskProvider::codex, AskProvider::apple);
    QCOMPARE(model.consentAccept(), QString("Use Codex"));
    model.acceptConsent();
    bench.settle();
    QCOMPARE(bench.stored().settings.askProvider, AskProvider::codex);
  }

  void aFailedWriteShowsItsSentenceAndKeepsTheChoice() {
    testing::PlanBench bench;
    AskSourceModel model(&bench.model(), [] { return std::vector<AskProvider>{}; });
    // The file is broken before the consent is accepted, so the switch itself goes normally and
    // only the write fails.
    bench.breakWorkspaceFile();
    model.choose(qml(AskProvider::openai));
    model.acceptConsent();
    bench.settle();
    QVERIFY(!bench.model().message().isEmpty());
    // A failed write must not move the mark: the current source stays what was stored before, even
    // though the consent was accepted.
    QCOMPARE(model.current(), AskProvider::apple);
  }
};

VELLAMOR_REGISTER_TEST(AskSourceTest);

#include "AskSourceTest.moc"
