// vellamor_window_bench: how long the window takes to come up on a generated workspace, and
// how much memory the app holds once it has settled. Figures, not verdicts.
//
//   vellamor_window_bench [--runs N] [--sizes 10k,100k]
//
// Each run is a fresh process (the cold start of everything the window loads: fonts, QML,
// the store), on a copy of the cached workspace so nothing the app writes reaches the
// cache. A run reports, from the start of its main():
//   frame     the first frame of the window drawn (offscreen platform)
//   ledger    the ledger of the workspace in the window (its first read finished)
//   memory    resident memory after the background work started and 3 s of quiet
// The parent prints the median of each per size, beside the goals (first frame under 1 s
// at 100k, memory under 400 MB).
#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/shell/AppModel.h"
#include "bench/Fixtures.h"

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Resident memory of this process in MB, from /proc.
double residentMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

// One cold start on `folder`; prints "frame ledger memory".
int child(int argc, char** argv, const QString& folder, Clock::time_point start) {
  qputenv("VELLAMOR_NO_ICLOUD", "1");
  qputenv("VELLAMOR_MEMORY_KEYCHAIN", "1");
  QGuiApplication app(argc, argv);
  // As the window makes it.
  vellamor::AppModel::Parts parts;
  parts.readFirstLedger = false;
  vellamor::AppModel model(
      folder.toStdString(), [](std::string_view) {}, vellamor::Clock(), std::move(parts));
  QQmlApplicationEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
  engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Vellamor/MainWindow.qml")));
  auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
  if (!window) return 1;

  double frame = -1, ledger = -1;
  auto ledgerReady = [&] {
    // The window's model starts on an empty ledger: the first entries are the workspace's.
    if (ledger < 0 && !model.ledger().entries().empty()) ledger = millisecondsSince(start);
  };
  QObject::connect(&model, &vellamor::AppModel::ledgerChanged, &app, ledgerReady);
  QObject::connect(
      window, &QQuickWindow::frameSwapped, &app,
      [&] {
        frame = millisecondsSince(start);
        model.start();
      },
      Qt::SingleShotConnection);
  QTimer quiet;
  quiet.setSingleShot(true);
  QObject::connect(&quiet, &QTimer::timeout, &app, [&] {
    ledgerReady();
    std::printf("%.1f %.1f %.1f\n", frame, ledger, residentMegabytes());
    QCoreApplication::quit();
  });
  // Settled: the first read done, then three quiet seconds.
  QObject::connect(&model, &vellamor::AppModel::loadingChanged, &app, [&] {
    if (!model.loading() && frame >= 0) quiet.start(3000);
  });
  window->show();
  return QCoreApplication::exec();
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const auto start = Clock::now();
  if (argc == 3 && std::string(argv[1]) == "--child") {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return child(argc, argv, QString::fromLocal8Bit(argv[2]), start);
  }

  int runs = 5;
  std::vector<std::size_t> sizes = {10'000, 100'000};
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    if (flag == "--sizes") {
      sizes.clear();
      std::string list = argv[i + 1];
      for (std::size_t at = 0; at < list.size();) {
        const std::size_t comma = list.find(',', at);
        std::string item = list.substr(at, comma - at);
        std::size_t scale = 1;
        if (!item.empty() && (item.back() == 'k' || item.back() == 'M')) {
          scale = item.back() == 'k' ? 1'000 : 1'000'000;
          item.pop_back();
        }
        sizes.push_back(std::stoul(item) * scale);
        at = comma == std::string::npos ? list.size() : comma + 1;
      }
    }
  }

  std::printf("%-10s %12s %12s %12s\n", "size", "frame ms", "ledger ms", "memory MB");
  for (std::size_t size : sizes) {
    const std::filesystem::path cached = vellamor::bench::workspaceFolder(size);
    std::vector<double> frames, ledgers, memories;
    for (int run = 0; run < runs; ++run) {
      QTemporaryDir copy;
      std::filesystem::copy(cached, copy.path().toStdString(),
                            std::filesystem::copy_options::recursive);
      QProcess process;
      process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
      process.start(QString::fromLocal8Bit(argv[0]), {QStringLiteral("--child"), copy.path()});
      if (!process.waitForFinished(120'000) || process.exitCode() != 0) {
        std::fprintf(stderr, "window bench: a run on %zu failed\n", size);
        return 1;
      }
      double frame = 0, ledger = 0, memory = 0;
      if (std::sscanf(process.readAllStandardOutput().constData(), "%lf %lf %lf", &frame, &ledger,
                      &memory) != 3) {
        std::fprintf(stderr, "window bench: a run on %zu reported nothing\n", size);
        return 1;
      }
      frames.push_back(frame);
      ledgers.push_back(ledger);
      memories.push_back(memory);
    }
    std::printf("%-10zu %12.0f %12.0f %12.0f\n", size, median(frames), median(ledgers),
                median(memories));
  }
  std::printf("goals at 100k: first frame under 1000 ms, memory under 400 MB\n");
  return 0;
}
