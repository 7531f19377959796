// The planning screens' Qt Quick tests run against an app model opened on the planning
// workspace (PlanWorkspace.h) with its clock on planToday() and its loops asleep. QML
// reads `planFixture` to look at the workspace files and the stored preferences, to wait
// for the screens' writes, and to have the assistant give a fixed, styled answer for the
// pictures.
#include <QDir>
#include <QFile>
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>

#include <memory>

#include "app/screens/ask/AskModel.h"
#include "app/shell/AppModel.h"
#include "app/shell/LoopClock.h"
#include "kit/store/WorkspaceStore.h"
#include "tests/app/screens/support/PlanWorkspace.h"
#include "tests/support/qt/QuickFixture.h"
#include "ui/theme/StandardDefaults.h"

namespace {

using namespace vellamor;

class StillClock final : public LoopClock {
 public:
  std::unique_ptr<Pause> pause(std::chrono::milliseconds, std::function<void()>) override {
    return std::make_unique<Pause>();
  }
};

// The answer of the pictures: every inline style the assistant may use, and two links.
AskVellamor::Answer scriptedAnswer(const std::string&, const Ledger&, AskProvider,
                                   const std::optional<std::string>&) {
  AskVellamor::Answer answer;
  answer.text =
      "You spent **$190.80** on groceries so far this month, about *the same* as usual.\n"
      "Your `groceries` budget has $259.20 left.\n"
      "See [your budget tips](https://vellamor.app/tips) for ideas.";
  answer.provider = "Apple Intelligence";
  answer.transactionIDs = {"t-2026-03-groceries-11", "t-2026-03-groceries-04"};
  answer.offersBudgetPlan = true;
  return answer;
}

class PlanFixtureObject : public QObject {
  Q_OBJECT

 public:
  PlanFixtureObject(QString folder, AppModel& model) : folder_(std::move(folder)), model_(model) {}

  // The text of a workspace file ("workspace.json"); empty when it is missing.
  Q_INVOKABLE QString workspaceFile(const QString& name) const {
    model_.waitForWrites();
    QFile file(QDir(folder_).filePath(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  // A value of the standard preferences, as text.
  Q_INVOKABLE QString preference(const QString& key) const {
    return QString::fromStdString(standardUserDefaults().read(key.toStdString()).value_or(""));
  }
  // Waits until the writes asked for so far have ended.
  Q_INVOKABLE void waitForWrites() const { model_.waitForWrites(); }
  // The assistant answers with a fixed text (true) or is the real one (false).
  Q_INVOKABLE void scriptAnswers(bool scripted) const {
    AskModel::shared().setParts(&model_, scripted ? AskFunction(&scriptedAnswer) : realAssistant(),
                                nullptr);
  }

 private:
  QString folder_;
  AppModel& model_;
};

class PlanFixture : public vellamor::testing::QuickFixture {
 public:
  void applicationAvailable() override {
    // The assistant asks the keychain whether a key is there; never the user's.
    qputenv("VELLAMOR_MEMORY_KEYCHAIN", "1");
    vellamor::testing::writePlanWorkspace(workspace_.path().toStdString());
    AppModel::Parts parts;
    parts.background.clock = &clock_;
    WorkspaceStore locator(workspace_.path().toStdString());
    parts.background.cloud = std::make_shared<CloudSync>(CloudSync::defaultContainerID(), locator,
                                                         std::shared_ptr<CloudDatabase>());
    const auto today = vellamor::testing::planToday();
    model_ = std::make_unique<AppModel>(
        workspace_.path().toStdString(), [](std::string_view) {},
        [today] { return AppModel::Clock::time_point(today); }, std::move(parts));
    object_ = std::make_unique<PlanFixtureObject>(workspace_.path(), *model_);
  }

  void engineAvailable(QQmlEngine& engine) override {
    engine.rootContext()->setContextProperty(QStringLiteral("planFixture"), object_.get());
  }

 private:
  QTemporaryDir workspace_;
  StillClock clock_;
  std::unique_ptr<AppModel> model_;
  std::unique_ptr<PlanFixtureObject> object_;
};

}  // namespace

VELLAMOR_QUICK_FIXTURE(PlanFixture);

#include "PlanQuickSetup.moc"
