// The app's error lines reach someone: the journal when its socket is there, standard error
// otherwise (the journal's own call reports success when its socket is missing).
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "AppInfo.h"
#include "app/shell/AppLog.h"
#include "tests/support/qt/UnitTestMain.h"

using namespace vellamor;

namespace {

// What `write` printed on standard error.
template <class Write>
QByteArray standardError(const QString& capture, Write write) {
  // Flushing first sends text already buffered to the real standard error, so the capture holds
  // only what `write` prints.
  std::fflush(stderr);
  const int saved = ::dup(STDERR_FILENO);
  FILE* file = std::fopen(capture.toLocal8Bit().constData(), "w");
  // This text equals neither expected output, so a failed capture fails every row, including the
  // one that expects silence.
  if (!file || saved < 0) return "capture failed";
  ::dup2(::fileno(file), STDERR_FILENO);
  write();
  // Buffered text must go out while the descriptor still points at the capture file, before the
  // saved one is put back.
  std::fflush(stderr);
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  std::fclose(file);
  QFile read(capture);
  return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray("capture unreadable");
}

// A datagram socket bound at `path`, as the journal listens; closed with the object.
struct ListeningSocket {
  int fd = -1;
  explicit ListeningSocket(const QString& path) {
    fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // Zeroed, and the copy below leaves at least the last byte of `sun_path` alone, so the path
    // stays null-terminated; a longer path is cut short.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = path.toLocal8Bit();
    std::memcpy(address.sun_path, name.constData(),
                std::min<std::size_t>(name.size(), sizeof(address.sun_path) - 1));
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
      ::close(fd);
      // Back to -1 so the destructor does not close the descriptor again and the test can see that
      // the bind failed.
      fd = -1;
    }
  }
  ~ListeningSocket() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

class AppLogTest : public QObject {
  Q_OBJECT

 private slots:
  void lineReachesStandardErrorWithoutAJournal_data() {
    QTest::addColumn<QString>("socket");  // what stands at the journal's socket path
    QTest::addColumn<bool>("onStandardError");
    QTest::newRow("nothing there") << "missing" << true;
    QTest::newRow("a plain file") << "file" << true;
    QTest::newRow("a folder") << "folder" << true;
    // Nothing reads the socket, so this row proves only that standard error stays silent, not that
    // the datagram arrived.
    QTest::newRow("a listening socket") << "socket" << false;
  }
  void lineReachesStandardErrorWithoutAJournal() {
    QFETCH(QString, socket);
    QFETCH(bool, onStandardError);
    QTemporaryDir dir;
    const QString path = dir.filePath("socket");
    // Declared outside the branches so the socket stays bound while the line is logged; "missing"
    // matches no branch and leaves the path empty.
    std::unique_ptr<ListeningSocket> listening;
    if (socket == "file") {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (socket == "folder") {
      QVERIFY(QDir().mkdir(path));
    } else if (socket == "socket") {
      listening = std::make_unique<ListeningSocket>(path);
      QVERIFY(listening->fd >= 0);
    }

    const QByteArray printed = standardError(dir.filePath("stderr"), [&] {
      AppLog::error("Could not read the store: a test line", path.toLocal8Bit().constData());
    });
    if (onStandardError) {
      // An exact match: the identifier, a colon and space, the message and one newline, with
      // nothing else printed during the capture.
      QCOMPARE(printed,
               QByteArray(AppInfo::bundleIdentifier) + ": Could not read the store: a test line\n");
    } else {
      QCOMPARE(printed, QByteArray());
    }
  }
};

VELLAMOR_REGISTER_TEST(AppLogTest);

#include "AppLogTest.moc"
