// vellamor_list_bench: what the transactions list costs the main thread while it is used,
// drawn by the software renderer in an offscreen window: the real transactions page on the
// real app model of a generated workspace.
//
//   vellamor_list_bench [--sizes 10k,100k] [--rounds N] [--only keystroke,mode,scroll]
//
// For each size it measures, as CPU time of the main thread (the worker threads' search is
// not counted; waiting is not counted), from the action to the first frame drawn after the
// list took its result:
//   keystroke  a key typed into the search field: "coffee" a letter at a time, then erased
//   mode       the list's mode switched between all and the review queue
//   scroll     one frame of scrolling the list, 60 px a frame, through every row
// and prints the median and the 90th percentile of each beside the goals (a keystroke under
// 16 ms, a mode switch under 50 ms, a scrolled frame under 16.7 ms: 60 frames a second).
// "latency" is the wall time from the key to that frame, the search included. --only measures
// some of them (for a profiler).
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/screens/transactions/TransactionsModel.h"
#include "app/shell/AppModel.h"
#include "app/shell/TransactionsFilter.h"
#include "bench/Fixtures.h"
#include "kit/base/DayKey.h"

namespace {

using namespace vellamor;

double threadMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double wallMilliseconds() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

QQuickItem* findItem(QQuickItem* item, const QString& name) {
  if (!item) return nullptr;
  if (item->objectName() == name) return item;
  for (QQuickItem* child : item->childItems()) {
    if (QQuickItem* found = findItem(child, name)) return found;
  }
  return nullptr;
}

struct Figures {
  std::vector<double> values;
  double percentile(double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(share * double(values.size())))];
  }
};

// The page in a window of the window's usual size, and a way to wait for its frames.
class Page {
 public:
  Page() {
    engine_.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine_.loadData(R"(
      import QtQuick
      import QtQuick.Window
      import Vellamor
      import Vellamor.UI
      import Vellamor.Transactions
      Window {
          width: 1280
          height: 820
          visible: true
          TransactionsScreen { anchors.fill: parent }
      })");
    window_ = qobject_cast<QQuickWindow*>(engine_.rootObjects().value(0));
    if (!window_) return;
    QObject::connect(window_, &QQuickWindow::frameSwapped, [this] { ++frames_; });
    screen_ = findItem(window_->contentItem(), QStringLiteral("transactionsScreen"));
    list_ = findItem(window_->contentItem(), QStringLiteral("transactionList"));
    search_ = findItem(window_->contentItem(), QStringLiteral("searchInput"));
    model_ = screen_ ? screen_->property("transactions").value<TransactionsModel*>() : nullptr;
    if (model_) {
      QObject::connect(model_, &TransactionsModel::revisionChanged, [this] { ++revisions_; });
    }
  }

  bool ready() const { return window_ && list_ && search_ && model_; }
  QQuickWindow& window() { return *window_; }
  QQuickItem& list() { return *list_; }
  QQuickItem& search() { return *search_; }
  TransactionsModel& model() { return *model_; }

  // Runs `act`, waits until the list has taken `results` new results (0: none) and a frame
  // was drawn after them; returns the main thread's CPU time and the wall time spent.
  std::pair<double, double> measure(const std::function<void()>& act, int results) {
    const int revision = revisions_ + results;
    const double cpu = threadMilliseconds();
    const double wall = wallMilliseconds();
    act();
    if (!QTest::qWaitFor([&] { return revisions_ >= revision; }, 20'000)) fail("no result");
    nextFrame();
    return {threadMilliseconds() - cpu, wallMilliseconds() - wall};
  }

  // Lets everything pending (results, frames) land.
  void settle() {
    QTest::qWait(300);
    nextFrame();
  }

 private:
  void nextFrame() {
    const int frame = frames_;
    window_->update();
    if (!QTest::qWaitFor([&] { return frames_ > frame; }, 20'000)) fail("no frame");
  }

  [[noreturn]] static void fail(const char* what) {
    std::fprintf(stderr, "vellamor_list_bench: %s within 20 s\n", what);
    std::exit(1);
  }

 public:
 private:
  QQmlApplicationEngine engine_;
  QQuickWindow* window_ = nullptr;
  QQuickItem* screen_ = nullptr;
  QQuickItem* list_ = nullptr;
  QQuickItem* search_ = nullptr;
  TransactionsModel* model_ = nullptr;
  int frames_ = 0;
  int revisions_ = 0;
};

void print(const char* size, const char* what, Figures& figures, double goal) {
  std::printf("%-6s %-10s %9.1f %9.1f %9.0f %6zu\n", size, what, figures.percentile(0.5),
              figures.percentile(0.9), goal, figures.values.size());
}

bool run(std::size_t transactions, int rounds, const QStringList& only) {
  const auto wanted = [&only](const char* what) {
    return only.isEmpty() || only.contains(QLatin1String(what));
  };
  const std::string size = bench::sizeLabel(transactions);
  AppModel::Parts parts;
  parts.onDevice.available = [] { return false; };
  const auto now = *DayKey::date(bench::benchToday) + std::chrono::hours(12);
  AppModel app(
      bench::workspaceFolder(transactions), [](std::string_view) {}, Clock::fixed(now),
      std::move(parts));
  app.recomputeInsights();
  TransactionsFilter& filter = TransactionsFilter::shared();
  filter.clearFilters();

  Page page;
  if (!page.ready()) {
    std::fprintf(stderr, "vellamor_list_bench: the transactions page could not be built\n");
    return false;
  }
  page.settle();

  Figures keystroke, latency, mode, scroll;
  page.window().requestActivate();
  page.search().forceActiveFocus();
  const QString word = QStringLiteral("coffee");
  for (int round = 0; wanted("keystroke") && round < rounds; ++round) {
    for (const QChar letter : word) {
      const auto [cpu, wall] =
          page.measure([&] { QTest::keyClick(&page.window(), letter.toLatin1()); }, 1);
      keystroke.values.push_back(cpu);
      latency.values.push_back(wall);
    }
    for (qsizetype i = 0; i < word.size(); ++i) {
      const auto [cpu, wall] =
          page.measure([&] { QTest::keyClick(&page.window(), Qt::Key_Backspace); }, 1);
      keystroke.values.push_back(cpu);
      latency.values.push_back(wall);
    }
  }
  page.settle();

  for (int round = 0; wanted("mode") && round < rounds; ++round) {
    for (const auto to : {TransactionsFilter::Mode::Review, TransactionsFilter::Mode::All}) {
      mode.values.push_back(page.measure([&] { filter.setMode(to); }, 1).first);
    }
  }
  page.settle();

  QQuickItem& list = page.list();
  const double top = list.property("originY").toDouble();
  const double end = top + list.property("contentHeight").toDouble() - list.height();
  for (int round = 0; wanted("scroll") && round < std::max(1, rounds / 10); ++round) {
    for (double y = top; y <= end; y += 60) {
      scroll.values.push_back(page.measure([&] { list.setProperty("contentY", y); }, 0).first);
    }
    list.setProperty("contentY", top);
    page.settle();
  }

  print(size.c_str(), "keystroke", keystroke, 16);
  print(size.c_str(), "latency", latency, 0);
  print(size.c_str(), "mode", mode, 50);
  print(size.c_str(), "scroll", scroll, 16.7);
  std::fflush(stdout);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // The software renderer, drawing on this thread, without a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
  qputenv("VELLAMOR_NO_ICLOUD", "1");
  qputenv("VELLAMOR_MEMORY_KEYCHAIN", "1");

  std::vector<std::size_t> sizes{100'000};
  int rounds = 10;
  QStringList only;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--sizes") == 0 && i + 1 < argc) {
      sizes.clear();
      for (const QString& size : QString::fromLatin1(argv[++i]).split(',')) {
        sizes.push_back(size == "1M" ? 1'000'000 : size.chopped(1).toULong() * 1000);
      }
    } else if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
      only = QString::fromLatin1(argv[++i]).split(',');
    } else {
      std::fprintf(stderr,
                   "usage: vellamor_list_bench [--sizes 10k,100k] [--rounds N] "
                   "[--only keystroke,mode,scroll]\n");
      return 2;
    }
  }

  QGuiApplication application(argc, argv);
  std::printf("%-6s %-10s %9s %9s %9s %6s\n", "size", "ms", "median", "p90", "goal", "count");
  for (const std::size_t transactions : sizes) {
    if (!run(transactions, rounds, only)) return 1;
  }
  return 0;
}
