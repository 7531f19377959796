/*
 * Clamps a window to its screen through fit(), which screen changes, expose events and a new least
 * size all reach. Nothing is applied before componentComplete(), so QML may set the properties in
 * any order.
 */
#include "app/shell/WindowFit.h"

#include <QEvent>
#include <QMargins>
#include <QScreen>

namespace vellamor {

void WindowFit::setWindow(QWindow* window) {
  if (window_ == window) return;
  if (window_) {
    window_->disconnect(this);
    window_->removeEventFilter(this);
  }
  window_ = window;
  if (complete_) follow();
  emit windowChanged();
}

// Only stored: an opening fit reads it, so a later change does not resize a window already
// followed.
void WindowFit::setSize(QSizeF size) {
  if (size_ == size.toSize()) return;
  size_ = size.toSize();
  emit sizeChanged();
}

void WindowFit::setMinimumSize(QSizeF size) {
  if (minimumSize_ == size.toSize()) return;
  minimumSize_ = size.toSize();
  if (complete_) fit(false);
  emit minimumSizeChanged();
}

void WindowFit::componentComplete() {
  complete_ = true;
  follow();
}

void WindowFit::follow() {
  if (!window_) return;
  connect(window_, &QWindow::screenChanged, this, [this] {
    watchScreenArea();
    fit(false);
  });
  // The frame is known once the window shows on the screen.
  window_->installEventFilter(this);
  watchScreenArea();
  // A window already visible keeps its current size, merely bounded.
  fit(!window_->isVisible());
}

bool WindowFit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::Expose) fit(false);
  return false;
}

void WindowFit::watchScreenArea() {
  // Drops the previous screen's connection, or its changes would still trigger fits.
  disconnect(screenArea_);
  if (window_ && window_->screen()) {
    screenArea_ = connect(window_->screen(), &QScreen::availableGeometryChanged, this,
                          [this] { fit(false); });
  }
}

void WindowFit::fit(bool opening) {
  if (!window_ || !window_->screen()) return;
  // With an 800×500 area and a 30-pixel title bar, room is 800×470, so a least size of 900×600
  // becomes 800×470.
  const QSize room =
      window_->screen()->availableGeometry().size().shrunkBy(window_->frameMargins());
  // Lowered before the resize, since a larger minimum could keep the window from shrinking.
  window_->setMinimumSize(minimumSize_.boundedTo(room));
  const QSize fitted = (opening ? size_ : window_->size()).boundedTo(room);
  if (fitted != window_->size()) window_->resize(fitted);
}

}  // namespace vellamor
