#include "app/shell/WindowProbe.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>
#include <utility>

namespace vellamor::WindowProbe {

namespace {

Q_LOGGING_CATEGORY(windowShows, "vellamor.window.shows", QtWarningMsg)

// Symbols are glyphs of the icon font's private-use characters: not text to a reader.
bool isSymbol(const QString& text) {
  for (const QChar c : text) {
    if (c.category() != QChar::Other_PrivateUse && !c.isSpace()) return false;
  }
  return true;
}

void collect(const QQuickItem* item, QStringList& texts) {
  if (!item->isVisible() || item->opacity() <= 0) return;
  if (item->inherits("QQuickText") || item->inherits("QQuickTextInput") ||
      item->inherits("QQuickTextEdit")) {
    const QString text = item->property("text").toString().simplified();
    if (!text.isEmpty() && !isSymbol(text)) texts.append(text);
  }
  for (const QQuickItem* child : item->childItems()) collect(child, texts);
}

}  // namespace

QStringList visibleTexts(const QQuickItem* root) {
  QStringList texts;
  if (root) collect(root, texts);
  return texts;
}

void attach(QQuickWindow* window) {
  if (!window || !windowShows().isDebugEnabled()) return;
  // A frame's texts are read on this thread just before its scene is handed to the
  // renderer (afterAnimating) and told once that frame is on screen (frameSwapped), which
  // with a render thread comes a whole rendering later: what a reader of the line sees is
  // drawn. The render thread takes a line over while this thread waits for the sync.
  struct Lines {
    QMutex mutex;
    QString last, prepared, synced;
  };
  auto lines = std::make_shared<Lines>();
  QObject::connect(window, &QQuickWindow::afterAnimating, window, [window, lines] {
    QString line = visibleTexts(window->contentItem()).join(QStringLiteral(" | "));
    if (line == lines->last) return;
    lines->last = line;
    const QMutexLocker lock(&lines->mutex);
    lines->prepared = std::move(line);
  });
  QObject::connect(
      window, &QQuickWindow::afterSynchronizing, window,
      [lines] {
        const QMutexLocker lock(&lines->mutex);
        if (!lines->prepared.isNull()) lines->synced = std::exchange(lines->prepared, QString());
      },
      Qt::DirectConnection);
  QObject::connect(
      window, &QQuickWindow::frameSwapped, window,
      [lines] {
        QString line;
        {
          const QMutexLocker lock(&lines->mutex);
          line = std::exchange(lines->synced, QString());
        }
        if (!line.isNull()) qCDebug(windowShows).noquote() << line;
      },
      Qt::DirectConnection);
}

}  // namespace vellamor::WindowProbe
