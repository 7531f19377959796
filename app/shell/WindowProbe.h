// WindowProbe: what the window shows, told as text, for tests that drive the real program
// from outside (the end-to-end test under a virtual X server has no other way to read the
// window). Off unless the logging category "vellamor.window.shows" is on for debug lines
// (QT_LOGGING_RULES="vellamor.window.shows.debug=true"); then, as each frame reaches the
// screen, the window's visible texts in item order make one line ("a | b | …") whenever they
// differ from the last frame's. Main thread only.
#pragma once

#include <QStringList>

class QQuickItem;
class QQuickWindow;

namespace vellamor::WindowProbe {

// The texts that `root` and the items within it show, in item order: visible text items'
// texts, each simplified to one line, leaving out empty ones and icon glyphs.
QStringList visibleTexts(const QQuickItem* root);

// Watches `window` for as long as it lives, when the category is on.
void attach(QQuickWindow* window);

}  // namespace vellamor::WindowProbe
