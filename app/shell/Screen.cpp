#include "app/shell/Screen.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QtGlobal>

#include "ui/base/QtText.h"

namespace vellamor {

namespace {

// Every QML file under the program's "Vellamor" modules, by file name; the first found of
// a name wins (the scan order is fixed by the resource tree).
const QHash<QString, QString>& qmlFiles() {
  static const QHash<QString, QString> files = [] {
    QHash<QString, QString> found;
    QDirIterator it(QStringLiteral(":/qt/qml/Vellamor"), {QStringLiteral("*.qml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      found.insert(QFileInfo(path).fileName(), path);
    }
    return found;
  }();
  return files;
}

}  // namespace

QVariantList ScreenCatalog::all() const {
  QVariantList list;
  for (Screen screen : allScreens) list.append(QVariant::fromValue(screen));
  return list;
}

QString ScreenCatalog::title(Screen screen) const { return qText(info(screen).title); }
QString ScreenCatalog::systemImage(Screen screen) const { return qText(info(screen).symbol); }
int ScreenCatalog::colorIndex(Screen screen) const { return info(screen).colorIndex.value_or(-1); }

QUrl ScreenCatalog::source(Screen screen) const {
  const QString name = qText(info(screen).view);
  const QUrl found = view(name);
  if (found.isEmpty()) {
    qFatal("The %s screen's view %s.qml is in no linked QML module.", qPrintable(title(screen)),
           qPrintable(name));
  }
  return found;
}

QUrl ScreenCatalog::view(const QString& name) const {
  const QString path = qmlFiles().value(name + QStringLiteral(".qml"));
  if (path.isEmpty()) return {};
  // ":/qt/qml/…" as a URL the engine resolves against the module's own folder.
  return QUrl(QStringLiteral("qrc") + path);
}

}  // namespace vellamor
