#include "app/shell/WindowProbe.h"

#include <QLoggingCategory>
#include <QQuickItem>
#include <QQuickWindow>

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
  // afterAnimating comes on this thread just before the frame's scene is handed to the
  // renderer: what it finds is what that frame draws.
  QObject::connect(window, &QQuickWindow::afterAnimating, window,
                   [window, last = QString()]() mutable {
                     QString line = visibleTexts(window->contentItem()).join(QStringLiteral(" | "));
                     if (line == last) return;
                     last = line;
                     qCDebug(windowShows).noquote() << line;
                   });
}

}  // namespace vellamor::WindowProbe
