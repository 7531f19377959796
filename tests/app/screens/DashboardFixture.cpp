// The dashboard screens' Qt Quick tests run against an app model that a test opens first
// (dashboardFixture.open): on the small test workspace (DashboardWorkspace.h), or, for the
// pictures, on a workspace of the benchmarks' generator when this build has it. QML reads
// the workspace files afterwards through dashboardFixture.workspaceFile.
#include <QDir>
#include <QFile>
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>

#include <memory>

#include "app/shell/AppModel.h"
#include "kit/base/DayKey.h"
#include "tests/app/screens/DashboardWorkspace.h"
#include "tests/support/qt/QuickFixture.h"

#ifdef VELLAMOR_GENERATED_WORKSPACE
#include "bench/WorkspaceGenerator.h"
#endif

namespace {

using namespace vellamor;

class DashboardFixtureObject : public QObject {
  Q_OBJECT

  // Whether open("generated") gives a generated workspace (else the small one).
  Q_PROPERTY(bool hasGenerated READ hasGenerated CONSTANT FINAL)

 public:
  bool hasGenerated() const {
#ifdef VELLAMOR_GENERATED_WORKSPACE
    return true;
#else
    return false;
#endif
  }

  // Opens the app model on a fresh copy of a workspace: "small", or "generated" (10,000
  // transactions ending on 2026-12-15). Once per test run, before the window.
  Q_INVOKABLE void open(const QString& which) {
    if (model_) return;
    Timestamp now = testing::dashboardNow();
    const std::filesystem::path folder = folder_.path().toStdString();
#ifdef VELLAMOR_GENERATED_WORKSPACE
    if (which == QLatin1String("generated")) {
      bench::GeneratorOptions options;
      options.transactions = 10'000;
      bench::writeWorkspace(bench::generateWorkspace(options), folder);
      now = *DayKey::date(options.today) + std::chrono::hours(17);
    } else {
      testing::writeDashboardWorkspace(folder);
    }
#else
    Q_UNUSED(which);
    testing::writeDashboardWorkspace(folder);
#endif
    model_ = std::make_unique<AppModel>(
        folder, [](std::string_view) {}, [now] { return AppModel::Clock::time_point(now); });
  }

  // The text of a workspace file ("workspace.json"); empty when it is missing.
  Q_INVOKABLE QString workspaceFile(const QString& name) const {
    QFile file(QDir(folder_.path()).filePath(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

 private:
  QTemporaryDir folder_;
  std::unique_ptr<AppModel> model_;
};

class DashboardFixture : public vellamor::testing::QuickFixture {
 public:
  void applicationAvailable() override {
    // The question field asks the keychain whether a key is there; never the user's.
    qputenv("VELLAMOR_MEMORY_KEYCHAIN", "1");
    object_ = std::make_unique<DashboardFixtureObject>();
  }

  void engineAvailable(QQmlEngine& engine) override {
    engine.rootContext()->setContextProperty(QStringLiteral("dashboardFixture"), object_.get());
  }

 private:
  std::unique_ptr<DashboardFixtureObject> object_;
};

}  // namespace

VELLAMOR_QUICK_FIXTURE(DashboardFixture);

#include "DashboardFixture.moc"
