// The real program's window on a virtual X server, driven from outside as a user drives
// it (xdotool's wheel, keys and resizing; another window laid over it), and read back from
// the X server: what the window shows after it was covered and uncovered, and after it was
// shrunk, must be what it showed before. Pieces of charts left drawn over the page header
// come from the renderer, so only the real program, started as a user starts it (Qt's own
// choice of scene graph, or the software one a user may choose), can show them. Each case
// writes the whole window as window-<case>-<row>.png into VELLAMOR_SNAPSHOT_DIR for people
// to look at.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRasterWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <memory>
#include <utility>

#include "tests/support/qt/UnitTestMain.h"
#include "ui/theme/VellamorPreferences.h"

namespace vellamor {
namespace {

// The menu bar and the page header at scale 1: where the pieces of charts were left.
constexpr int headerBand = 100;
constexpr const char* probePrefix = "vellamor.window.shows: ";
constexpr const char* loadingText = "Loading your workspace…";

// Standard output of a helper program (xdotool, xprop) that must succeed.
QString output(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(testing::asyncTimeout) ||
      process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    qWarning("%s %s failed: %s", qPrintable(program), qPrintable(arguments.join(u' ')),
             process.readAllStandardError().constData());
    return {};
  }
  return QString::fromUtf8(process.readAllStandardOutput());
}

// Lays an opaque window over a part of the screen for as long as it lives.
class CoveringWindow : public QRasterWindow {
 public:
  explicit CoveringWindow(const QRect& area) {
    setFlags(Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint);
    setGeometry(area);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(QRect(QPoint(), size()), QColor(0x20, 0x80, 0xff));
  }
};

// One start of the program on the test's workspace, its window found on the X server.
class RunningApp {
 public:
  // `backend`: the scene graph the user chose (QT_QUICK_BACKEND), empty for Qt's choice.
  RunningApp(const QString& workspace, const QString& home, const QString& appearance,
             const QString& backend) {
    for (const char* folder : {"config", "cache", "data", "runtime"}) QDir(home).mkpath(folder);
    QFile::setPermissions(home + "/runtime",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // As a user starts it: Qt picks the scene graph and the render loop.
    for (const char* name : {"QT_QUICK_BACKEND", "QSG_RENDER_LOOP", "LIBGL_ALWAYS_SOFTWARE",
                             "QT_QPA_PLATFORMTHEME", "QT_SCALE_FACTOR"}) {
      environment.remove(QString::fromLatin1(name));
    }
    if (!backend.isEmpty()) environment.insert("QT_QUICK_BACKEND", backend);
    environment.insert("HOME", home);
    environment.insert("XDG_CONFIG_HOME", home + "/config");
    environment.insert("XDG_CACHE_HOME", home + "/cache");
    environment.insert("XDG_DATA_HOME", home + "/data");
    environment.insert("XDG_RUNTIME_DIR", home + "/runtime");
    environment.insert("VELLAMOR_WORKSPACE", workspace);
    environment.insert("VELLAMOR_MEMORY_KEYCHAIN", "1");
    environment.insert("VELLAMOR_NO_ICLOUD", "1");
    environment.insert("LANG", "C.UTF-8");
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("QT_FORCE_STDERR_LOGGING", "1");
    environment.insert("QT_LOGGING_RULES", "vellamor.window.shows.debug=true");
    QSettings preferences(VellamorPreferences::suitePath(home + "/config"), QSettings::IniFormat);
    preferences.setValue(VellamorPreferences::appearanceKey, appearance);
    preferences.sync();
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start(VELLAMOR_PROGRAM, QStringList());
    process_.waitForStarted();
  }

  ~RunningApp() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(testing::asyncTimeout)) process_.kill();
    process_.waitForFinished();
  }

  RunningApp(const RunningApp&) = delete;
  RunningApp& operator=(const RunningApp&) = delete;

  // True once the window shows the workspace's data (its probe no longer shows the loading
  // state) and is mapped; window() is then its X window.
  bool shown() {
    shownLines_ += QString::fromUtf8(process_.readAllStandardError());
    bool data = false;
    for (const QString& line : shownLines_.split(u'\n')) {
      const qsizetype at = line.indexOf(QLatin1String(probePrefix));
      if (at >= 0) data = !line.contains(QString::fromUtf8(loadingText));
    }
    if (!data) return false;
    const QString found =
        output("xdotool", {"search", "--onlyvisible", "--pid",
                           QString::number(process_.processId()), "--name", "^Vellamor$"});
    window_ = found.section(u'\n', 0, 0).toULongLong();
    return window_ != 0;
  }

  bool running() const { return process_.state() == QProcess::Running; }
  // What the program wrote to standard error so far, for a failure's message.
  QString errors() {
    shownLines_ += QString::fromUtf8(process_.readAllStandardError());
    return shownLines_.right(2000);
  }
  QString window() const { return QString::number(window_); }

  // The window as the X server holds it now (a part of it, given `area`).
  QImage grab(const QRect& area = QRect(0, 0, -1, -1)) const {
    return QGuiApplication::primaryScreen()
        ->grabWindow(window_, area.x(), area.y(), area.width(), area.height())
        .toImage();
  }
  QImage header() const { return grab(QRect(0, 0, geometry().width(), headerBand)); }

  // Where the window is on the screen.
  QRect geometry() const {
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("Position: (\\d+),(\\d+).*Geometry: (\\d+)x(\\d+)"),
                           QRegularExpression::DotMatchesEverythingOption)
            .match(output("xdotool", {"getwindowgeometry", window()}));
    if (!match.hasMatch()) return {};
    return QRect(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
                 match.captured(4).toInt());
  }

  // The smallest size the window allows, from its size hints.
  QSize minimumSize() const {
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("minimum size: (\\d+) by (\\d+)"))
            .match(output("xprop", {"-id", window(), "WM_NORMAL_HINTS"}));
    return match.hasMatch() ? QSize(match.captured(1).toInt(), match.captured(2).toInt()) : QSize();
  }

  void resize(const QSize& size) const {
    output("xdotool",
           {"windowsize", window(), QString::number(size.width()), QString::number(size.height())});
  }

  // Wheel notches down over the page's content, the pointer then moved off the window so
  // that nothing stays hovered.
  void scroll(int notches) const {
    const QSize at = geometry().size();
    output("xdotool", {"mousemove", "--window", window(), QString::number(at.width() * 2 / 3),
                       QString::number(at.height() * 2 / 3), "click", "--repeat",
                       QString::number(notches), "--delay", "120", "5"});
    pointerAway();
  }

  // Gives the window the keyboard, as a click on it would.
  void focus() const { output("xdotool", {"windowfocus", "--sync", window()}); }

  void keys(const QString& keys) const { output("xdotool", {"key", keys}); }

  static void pointerAway() {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    output("xdotool",
           {"mousemove", QString::number(screen.right()), QString::number(screen.bottom())});
  }

 private:
  QProcess process_;
  QString shownLines_;
  WId window_ = 0;
};

// Whether two pictures of the window look alike: no pixel differs by more than a shade (the
// renderer may round a text's edge one step differently when it draws it again).
bool alike(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return false;
  const QImage first = a.convertToFormat(QImage::Format_RGB32);
  const QImage second = b.convertToFormat(QImage::Format_RGB32);
  constexpr int shade = 32;
  for (int y = 0; y < first.height(); ++y) {
    const auto* one = reinterpret_cast<const QRgb*>(first.constScanLine(y));
    const auto* other = reinterpret_cast<const QRgb*>(second.constScanLine(y));
    for (int x = 0; x < first.width(); ++x) {
      if (std::abs(qRed(one[x]) - qRed(other[x])) > shade ||
          std::abs(qGreen(one[x]) - qGreen(other[x])) > shade ||
          std::abs(qBlue(one[x]) - qBlue(other[x])) > shade) {
        return false;
      }
    }
  }
  return true;
}

// `grab` once three takes 400 ms apart agree (the window has stopped changing, even on a
// machine too busy to draw every frame on time); a null image when it never stops.
template <typename Grab>
QImage settled(Grab grab) {
  QImage last = grab();
  int alikeInARow = 0;
  const bool still = QTest::qWaitFor(
      [&] {
        QTest::qWait(400);
        QImage now = grab();
        alikeInARow = alike(now, last) ? alikeInARow + 1 : 0;
        last = std::move(now);
        return alikeInARow == 2;
      },
      testing::asyncTimeout);
  return still ? last : QImage();
}

class WindowRenderingTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
      QSKIP("needs an X server (tests/support/qt/with-display.sh starts Xvfb)");
    }
    for (const char* tool : {"xdotool", "xprop"}) {
      QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(),
               "scripts/setup.sh installs xdotool and xprop");
    }
    QVERIFY(folder_.isValid());
    QProcess generator;
    generator.start(VELLAMOR_GEN_PROGRAM, {"--transactions", "10k", folder_.filePath("workspace")});
    QVERIFY(generator.waitForFinished(testing::asyncTimeout * 3));
    QCOMPARE(generator.exitCode(), 0);
    snapshots_ = qEnvironmentVariable("VELLAMOR_SNAPSHOT_DIR", QStringLiteral("snapshots"));
    QVERIFY(QDir().mkpath(snapshots_));
  }

  // The Overview scrolled by eight wheel notches, covered by another window for two
  // seconds, uncovered: the header shows again what it showed before.
  void coveredAndUncovered_data() { addAppearances(); }
  void coveredAndUncovered() {
    QFETCH(QString, appearance);
    QFETCH(QString, backend);
    const std::unique_ptr<RunningApp> app = start(appearance, backend);
    QVERIFY(app);
    app->scroll(8);
    const QImage before = settled([&] { return app->header(); });
    QVERIFY(!before.isNull());
    {
      CoveringWindow cover(app->geometry());
      cover.show();
      QVERIFY(QTest::qWaitForWindowExposed(&cover));
      QTest::qWait(2000);
    }
    const bool clean =
        QTest::qWaitFor([&] { return alike(app->header(), before); }, testing::asyncTimeout);
    keep(*app, "covered", before);
    QVERIFY2(clean, "the header differs from what it showed before the window was covered");
  }

  // Accounts scrolled by four wheel notches, the window shrunk to its minimum, then the
  // Overview: its header is the one it shows at that size without the scrolling (no
  // sparkline of an account left in it).
  void shrunkAfterScrolling_data() { addAppearances(); }
  void shrunkAfterScrolling() {
    QFETCH(QString, appearance);
    QFETCH(QString, backend);
    const std::unique_ptr<RunningApp> app = start(appearance, backend);
    QVERIFY(app);
    const QSize full = app->geometry().size();
    const QSize smallest = app->minimumSize();
    QVERIFY(smallest.isValid());
    app->resize(smallest);
    const QImage expected = settled([&] { return app->header(); });
    QCOMPARE(expected.size(), QSize(smallest.width(), headerBand));
    app->resize(full);
    app->keys("ctrl+2");
    app->scroll(4);
    QVERIFY(!settled([&] { return app->grab(); }).isNull());
    app->resize(smallest);
    app->keys("ctrl+1");
    const bool clean =
        QTest::qWaitFor([&] { return alike(app->header(), expected); }, testing::asyncTimeout);
    keep(*app, "shrunk", expected);
    QVERIFY2(clean, "the Overview's header differs from the one it shows without scrolling");
  }

 private:
  // Light and dark with Qt's scene graph; the software one, which a user may choose, once.
  static void addAppearances() {
    QTest::addColumn<QString>("appearance");
    QTest::addColumn<QString>("backend");
    QTest::newRow("light") << "light"
                           << "";
    QTest::newRow("dark") << "dark"
                          << "";
    QTest::newRow("software-light") << "light"
                                    << "software";
  }

  std::unique_ptr<RunningApp> start(const QString& appearance, const QString& backend) {
    QTemporaryDir home(folder_.filePath("home-XXXXXX"));
    home.setAutoRemove(false);
    auto app = std::make_unique<RunningApp>(folder_.filePath("workspace"), home.path(), appearance,
                                            backend);
    if (!QTest::qWaitFor([&] { return app->shown() || !app->running(); }, testing::asyncTimeout) ||
        !app->running()) {
      qWarning("the window did not show the workspace: %s", qPrintable(app->errors()));
      return nullptr;
    }
    app->focus();
    RunningApp::pointerAway();
    if (settled([&] { return app->grab(); }).isNull()) {
      qWarning("the window did not stop changing");
      return nullptr;
    }
    return app;
  }

  // The whole window as it ends, its header, and the header it should show.
  void keep(const RunningApp& app, const char* name, const QImage& expectedHeader) {
    const QString stem = QDir(snapshots_)
                             .filePath(QStringLiteral("window-%1-%2")
                                           .arg(QString::fromLatin1(name),
                                                QString::fromLatin1(QTest::currentDataTag())));
    QVERIFY(app.grab().save(stem + ".png"));
    QVERIFY(app.header().save(stem + "-header.png"));
    QVERIFY(expectedHeader.save(stem + "-expected-header.png"));
  }

  QTemporaryDir folder_;
  QString snapshots_;
};

VELLAMOR_REGISTER_TEST(WindowRenderingTest);

}  // namespace
}  // namespace vellamor

#include "WindowRenderingTest.moc"
