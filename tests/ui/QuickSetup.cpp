// The kit's Qt Quick tests read the fixture workspace (data/fixture) as `fixture`.
#include <QQmlContext>
#include <QQmlEngine>

#include <memory>

#include "tests/support/qt/QuickFixture.h"
#include "tests/ui/Fixture.h"

namespace {

class KitFixture : public vellamor::testing::QuickFixture {
 public:
  void engineAvailable(QQmlEngine& engine) override {
    if (!fixture_)
      fixture_ = std::make_unique<vellamor::testing::Fixture>(QStringLiteral(VELLAMOR_FIXTURE_DIR));
    engine.rootContext()->setContextProperty(QStringLiteral("fixture"), fixture_.get());
  }

 private:
  std::unique_ptr<vellamor::testing::Fixture> fixture_;
};

}  // namespace

VELLAMOR_QUICK_FIXTURE(KitFixture);
