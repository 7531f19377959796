// The charts' Qt Quick tests read their fixture data as `charts`.
#include <QQmlContext>
#include <QQmlEngine>

#include "tests/support/qt/QuickFixture.h"
#include "tests/ui/charts/ChartFixtures.h"

namespace {

class ChartsFixture : public vellamor::testing::QuickFixture {
 public:
  void engineAvailable(QQmlEngine& engine) override {
    engine.rootContext()->setContextProperty(QStringLiteral("charts"), &fixtures_);
  }

 private:
  vellamor::testing::ChartFixtures fixtures_;
};

}  // namespace

VELLAMOR_QUICK_FIXTURE(ChartsFixture);
