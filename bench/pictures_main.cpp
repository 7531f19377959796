// vellamor_pictures: the README's pictures of the window, drawn from a generated workspace so
// that they can be drawn again after a change of look, and checked so that they cannot go
// stale unnoticed.
//
//   vellamor_pictures FOLDER [--against REFERENCE_FOLDER]
//
// Generates the 10k workspace (the generator's fixed seed; its history ends on 2026-12-15),
// opens the real window on it (1280 x 820, the afterhours theme, dark) with the clock
// stopped on 2026-12-15 at 18:00 UTC, in a fixed time zone and locale, and writes
// FOLDER/window.png (the overview) and FOLDER/transactions.png, each once its page shows the
// workspace's data and the drawing has settled. Exits 1 when a page lacks its data.
//
// With --against, each picture is also compared with the one of the same name in
// REFERENCE_FOLDER, by the mean colour of 16-pixel cells: edges drawn a shade differently
// by another processor pass, a page that looks different does not, and the program exits 1
// naming the pictures to draw again (`make pictures`).
//
// Run it under tests/support/qt/with-display.sh, which draws as a desktop does.
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/AppModel.h"
#include "app/shell/WindowProbe.h"
#include "bench/WorkspaceGenerator.h"
#include "kit/base/DayKey.h"
#include "ui/theme/VellamorPreferences.h"

namespace {

using namespace vellamor;

constexpr int cell = 16;
// A cell differs when one of its mean channels moved by more than this (of 255).
constexpr int cellTolerance = 12;
// Pictures differ when more than this share of their cells do.
constexpr double differingShare = 0.01;

QQuickItem* findVisible(QQuickItem* item, const QString& name) {
  if (!item || !item->isVisible()) return nullptr;
  if (item->objectName() == name) return item;
  for (QQuickItem* child : item->childItems()) {
    if (QQuickItem* found = findVisible(child, name)) return found;
  }
  return nullptr;
}

int countVisible(QQuickItem* item, const QString& prefix) {
  if (!item || !item->isVisible()) return 0;
  int count = item->objectName().startsWith(prefix) ? 1 : 0;
  for (QQuickItem* child : item->childItems()) count += countVisible(child, prefix);
  return count;
}

// Runs the event loop until `ready` holds (true) or `seconds` pass (false).
bool waitFor(const std::function<bool()>& ready, int seconds) {
  return QTest::qWaitFor(ready, seconds * 1000);
}

// The window once two grabs a quarter second apart are the same: nothing moves any more.
QImage settled(QQuickWindow& window) {
  QImage last = window.grabWindow();
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 30'000) {
    QTest::qWait(250);
    QImage next = window.grabWindow();
    if (next == last) return next;
    last = std::move(next);
  }
  return {};
}

// How many of the visible accounts' names the window shows.
int accountNamesShown(const AppModel& model, const QQuickWindow& window) {
  const QString shown = WindowProbe::visibleTexts(window.contentItem()).join(QChar('\n'));
  int count = 0;
  for (const Account& account : model.ledger().workspace().accounts) {
    if (!account.hidden && shown.contains(QString::fromStdString(account.displayName()))) ++count;
  }
  return count;
}

// The share of 16-pixel cells whose mean colour differs beyond anti-aliasing; 1 when the
// sizes differ.
double differingCells(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 1;
  const QImage left = a.convertToFormat(QImage::Format_RGB32);
  const QImage right = b.convertToFormat(QImage::Format_RGB32);
  int cells = 0, differing = 0;
  for (int top = 0; top < left.height(); top += cell) {
    for (int x0 = 0; x0 < left.width(); x0 += cell) {
      long sums[2][3] = {};
      int pixels = 0;
      for (int y = top; y < std::min(top + cell, left.height()); ++y) {
        const auto* l = reinterpret_cast<const QRgb*>(left.constScanLine(y));
        const auto* r = reinterpret_cast<const QRgb*>(right.constScanLine(y));
        for (int x = x0; x < std::min(x0 + cell, left.width()); ++x) {
          sums[0][0] += qRed(l[x]), sums[0][1] += qGreen(l[x]), sums[0][2] += qBlue(l[x]);
          sums[1][0] += qRed(r[x]), sums[1][1] += qGreen(r[x]), sums[1][2] += qBlue(r[x]);
          ++pixels;
        }
      }
      bool differs = false;
      for (int c = 0; c < 3; ++c) {
        differs = differs || std::abs(sums[0][c] - sums[1][c]) > long(cellTolerance) * pixels;
      }
      ++cells;
      if (differs) ++differing;
    }
  }
  return cells ? double(differing) / cells : 1;
}

int fail(const char* what) {
  std::fprintf(stderr, "vellamor_pictures: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--against")) {
    std::fprintf(stderr, "usage: vellamor_pictures FOLDER [--against REFERENCE_FOLDER]\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  const QString reference = argc == 4 ? QString::fromLocal8Bit(argv[3]) : QString();

  // Everything that could make two runs differ is fixed here: preferences of their own, the
  // zone and locale, no keyring, no sharing folder.
  QTemporaryDir home;
  qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath("config").toLocal8Bit());
  qputenv("TZ", "America/New_York");
  qputenv("LANG", "C.UTF-8");
  qunsetenv("LC_ALL");
  qputenv("VELLAMOR_MEMORY_KEYCHAIN", "1");
  qputenv("VELLAMOR_NO_ICLOUD", "1");

  const std::filesystem::path workspace = QDir(home.path()).filePath("workspace").toStdString();
  bench::GeneratorOptions options;
  options.transactions = 10'000;
  bench::writeWorkspace(bench::generateWorkspace(options), workspace);

  QGuiApplication app(argc, argv);
  // A caret drawn steadily: a blinking one would keep the drawing from settling.
  QGuiApplication::styleHints()->setCursorFlashTime(0);
  VellamorPreferences::instance()->setTheme(VellamorTheme::Afterhours);
  VellamorPreferences::instance()->setAppearance(VellamorAppearance::Dark);

  const auto now = *DayKey::date(options.today) + std::chrono::hours(18);
  AppModel::Parts parts;
  parts.onDevice.available = [] { return false; };
  AppModel model(
      workspace,
      [](std::string_view line) { std::fprintf(stderr, "%.*s\n", int(line.size()), line.data()); },
      Clock::fixed(now), std::move(parts));

  QQmlApplicationEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
  engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Vellamor/MainWindow.qml")));
  auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
  if (!window) return fail("the window could not be built");
  window->resize(1280, 820);
  window->show();
  QQuickItem* root = window->contentItem();

  // The overview: net worth with its chart, spending, budgets, and the sidebar's accounts.
  const bool overviewShown = waitFor(
      [&] {
        return findVisible(root, "overviewNetWorthChart") &&
               findVisible(root, "overviewSpending") &&
               countVisible(root, "overviewBudget.") >= 2 && accountNamesShown(model, *window) >= 3;
      },
      60);
  if (!overviewShown) return fail("the overview did not show the workspace's data");
  const QImage overview = settled(*window);
  if (overview.isNull()) return fail("the overview kept moving for 30 s");

  model.navigation().setSelection(Screen::Transactions);
  const bool transactionsShown = waitFor(
      [&] {
        QQuickItem* list = findVisible(root, "transactionList");
        return list && list->property("count").toInt() >= 10 && countVisible(root, "month.") >= 1;
      },
      60);
  if (!transactionsShown) return fail("the transactions screen did not list the workspace");
  const QImage transactions = settled(*window);
  if (transactions.isNull()) return fail("the transactions screen kept moving for 30 s");

  QDir().mkpath(folder);
  const std::pair<const char*, const QImage*> pictures[] = {{"window.png", &overview},
                                                            {"transactions.png", &transactions}};
  int stale = 0;
  for (const auto& [name, image] : pictures) {
    const QString path = QDir(folder).filePath(QString::fromLatin1(name));
    if (!image->save(path)) return fail("a picture could not be written");
    std::printf("vellamor_pictures: wrote %s\n", qPrintable(path));
    if (reference.isEmpty()) continue;
    const QImage old(QDir(reference).filePath(QString::fromLatin1(name)));
    const double share = differingCells(*image, old);
    if (share > differingShare) {
      std::fprintf(stderr,
                   "vellamor_pictures: %s no longer shows the window as it looks (%.1f%% of its "
                   "cells differ): draw it again with `make pictures` and look at it\n",
                   qPrintable(QDir(reference).filePath(QString::fromLatin1(name))), 100 * share);
      ++stale;
    }
  }
  return stale ? 1 : 0;
}
