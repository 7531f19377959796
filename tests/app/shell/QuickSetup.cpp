// The shell's Qt Quick tests run against an app model opened on a copy of the fixture
// workspace, so the page frame finds its singletons.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include "app/shell/AppModel.h"
#include "tests/support/qt/QuickFixture.h"

namespace {

class ShellFixture : public vellamor::testing::QuickFixture {
 public:
  void applicationAvailable() override {
    const QDir fixture(QStringLiteral(VELLAMOR_FIXTURE_DIR));
    for (const QString& file : fixture.entryList(QDir::Files)) {
      QFile::copy(fixture.filePath(file), QDir(workspace_.path()).filePath(file));
    }
    model_ = std::make_unique<vellamor::AppModel>(workspace_.path().toStdString(),
                                                  [](std::string_view) {});
  }

  void engineAvailable(QQmlEngine&) override {}

 private:
  QTemporaryDir workspace_;
  std::unique_ptr<vellamor::AppModel> model_;
};

}  // namespace

VELLAMOR_QUICK_FIXTURE(ShellFixture);
