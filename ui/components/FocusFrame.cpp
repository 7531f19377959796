/*
 * Follows the active focus item of its window and lays itself over that item while the keyboard is
 * in use. Entering a window runs watch(), which installs an event filter and the connections. From
 * then on key and pointer events set the keyboard flag and focus changes set the focused item;
 * these, like each frame, lead to place(), which decides whether to show, where and with what
 * radius. The filter also passes Return and Enter to buttons as Space.
 */
#include "ui/components/FocusFrame.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickWindow>

#include <algorithm>
#include <utility>

namespace vellamor {

namespace {

// A modifier alone does not bring the frame up, so holding Ctrl for a click leaves it hidden.
bool isModifier(int key) {
  return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
         key == Qt::Key_Meta || key == Qt::Key_AltGr || key == Qt::Key_CapsLock;
}

// The corner radius of the control's background, else of the control; 0 for neither.
qreal cornerRadius(const QQuickItem* item) {
  const auto* background = item->property("background").value<QQuickItem*>();
  for (const QObject* shape :
       {static_cast<const QObject*>(background), static_cast<const QObject*>(item)}) {
    if (!shape) continue;
    const QVariant radius = shape->property("radius");
    if (radius.isValid()) return radius.toReal();
  }
  return 0;
}

// The content position along one axis that brings the span [low, high] (in the view's
// coordinates, `position` being the current one) into a view `extent` long, within
// [least, most]. A span longer than the view shows its start.
qreal revealing(qreal position, qreal low, qreal high, qreal extent, qreal least, qreal most) {
  // With the position at 100 and a view 200 long, a span from 180 to 240 gives 100 + 240 − 200 =
  // 140, and one from −30 to 10 gives 70.
  qreal wanted = position;
  if (low < 0 || high - low > extent) {
    wanted = position + low;
  } else if (high > extent) {
    wanted = position + high - extent;
  }
  // Content shorter than the view can make most smaller than least, which std::clamp does not
  // allow; the result is then least.
  return std::clamp(wanted, least, std::max(least, most));
}

}  // namespace

FocusFrame::FocusFrame(QQuickItem* parent) : QQuickItem(parent) { setVisible(false); }

void FocusFrame::setSpread(qreal spread) {
  if (spread_ == spread) return;
  spread_ = spread;
  emit spreadChanged();
  place();
}

bool FocusFrame::frames(const QQuickItem* item) {
  return item && item->activeFocusOnTab() && !item->inherits("QQuickTextInput") &&
         !item->inherits("QQuickTextEdit");
}

void FocusFrame::itemChange(ItemChange change, const ItemChangeData& value) {
  QQuickItem::itemChange(change, value);
  if (change == ItemSceneChange) watch(value.window);
}

void FocusFrame::watch(QQuickWindow* window) {
  // The old window is let go first; otherwise its events and frames would still drive this item
  // after a move.
  for (const QMetaObject::Connection& connection : connections_) disconnect(connection);
  connections_.clear();
  if (window_) window_->removeEventFilter(this);
  window_ = window;
  if (!window) return;
  window->installEventFilter(this);
  connections_.push_back(
      connect(window, &QQuickWindow::activeFocusItemChanged, this, &FocusFrame::focusChanged));
  // On the main thread before each frame: the frame follows what moved in it.
  connections_.push_back(connect(window, &QQuickWindow::afterAnimating, this, &FocusFrame::place));
  focusChanged();
}

bool FocusFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_) return false;
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      if (!isModifier(key->key())) setKeyboard(true);
      return pressFocusedButton(key);
    }
    case QEvent::KeyRelease:
      return pressFocusedButton(static_cast<QKeyEvent*>(event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
      setKeyboard(false);
      return false;
    default:
      return false;
  }
}

// pressing_ ties a press to its release: Return down stores the button and sends it Space down,
// repeats are swallowed, and Return up sends Space up to that same button even if the focus has
// moved since. If the button is destroyed in between, the pointer is null and the release passes
// on untouched.
bool FocusFrame::pressFocusedButton(QKeyEvent* event) {
  if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return false;
  if (event->type() == QEvent::KeyRelease) {
    if (!pressing_) return false;
    if (event->isAutoRepeat()) return true;
    QKeyEvent space(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    // Cleared before the send, so code run by the click finds no press pending.
    QCoreApplication::sendEvent(std::exchange(pressing_, nullptr), &space);
    return true;
  }
  if (pressing_) return true;  // held down
  // Enter on the number pad carries KeypadModifier; with any other modifier the key is left alone.
  if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  QQuickItem* item = window_ ? window_->activeFocusItem() : nullptr;
  if (!frames(item) || !item->inherits("QQuickAbstractButton") || !item->isEnabled()) {
    return false;
  }
  pressing_ = item;
  QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  QCoreApplication::sendEvent(item, &space);
  return true;
}

void FocusFrame::setKeyboard(bool keyboard) {
  if (keyboard_ == keyboard) return;
  keyboard_ = keyboard;
  place();
}

void FocusFrame::focusChanged() {
  if (focused_) focused_->disconnect(this);
  focused_ = window_ ? window_->activeFocusItem() : nullptr;
  if (focused_) {
    // A control that moves or resizes without drawing anything new (a list's keyboard row)
    // brings no frame of its own; one whose focus policy follows its focus becomes a tab
    // stop just after it took the focus.
    for (const auto changed :
         {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::widthChanged,
          &QQuickItem::heightChanged, &QQuickItem::visibleChanged}) {
      connect(focused_, changed, this, &FocusFrame::place);
    }
    connect(focused_, &QQuickItem::activeFocusOnTabChanged, this, &FocusFrame::place);
  }
  place();
}

void FocusFrame::place() {
  QQuickItem* ground = parentItem();
  QQuickItem* target =
      keyboard_ && frames(focused_) && focused_->isVisible() && ground ? focused_.data() : nullptr;
  // Scrolled only when not framed already, so that a control in view is not scrolled again on each
  // frame. Done before the area is measured, since it can move the control.
  if (target && target != framed_) reveal(target);
  QRectF area;
  if (target) {
    area = target->mapRectToItem(ground, target->boundingRect())
               .adjusted(-spread_, -spread_, spread_, spread_);
    // Cut by each clipping ancestor in turn: with a spread of 3, a control from 100 to 140 grows
    // to 97 to 143 and, in a view that ends at 120, is cut to 97 to 120. One cut away entirely
    // gets no frame.
    for (QQuickItem* up = target->parentItem(); up && !area.isEmpty(); up = up->parentItem()) {
      if (up->clip()) area &= up->mapRectToItem(ground, up->boundingRect());
    }
    if (area.isEmpty()) target = nullptr;
  }
  if (target) {
    setPosition(area.topLeft());
    setSize(area.size());
    // At most half the shorter side: a background radius of 12 plus 3 is 15, but an area 20 high
    // holds it to 10.
    const qreal radius =
        std::min(cornerRadius(target) + spread_, std::min(area.width(), area.height()) / 2);
    if (radius != radius_) {
      radius_ = radius;
      emit radiusChanged();
    }
  }
  setVisible(target != nullptr);
  if (framed_ != target) {
    framed_ = target;
    emit targetChanged();
  }
}

void FocusFrame::reveal(QQuickItem* item) const {
  // From the innermost Flickable outwards: the item is mapped anew for each view, after the inner
  // ones have moved it.
  for (QQuickItem* view = item->parentItem(); view; view = view->parentItem()) {
    if (!view->inherits("QQuickFlickable")) continue;
    const QRectF wanted = item->mapRectToItem(view, item->boundingRect())
                              .adjusted(-spread_, -spread_, spread_, spread_);
    const auto real = [view](const char* name) { return view->property(name).toReal(); };
    const qreal y = real("contentY");
    // The upper limit is the content's end less the view: origin 0, content 500, bottom margin 10
    // and height 200 allow up to 310.
    const qreal newY = revealing(
        y, wanted.top(), wanted.bottom(), view->height(), real("originY") - real("topMargin"),
        real("originY") + real("contentHeight") + real("bottomMargin") - view->height());
    if (newY != y) view->setProperty("contentY", newY);
    const qreal x = real("contentX");
    const qreal newX = revealing(
        x, wanted.left(), wanted.right(), view->width(), real("originX") - real("leftMargin"),
        real("originX") + real("contentWidth") + real("rightMargin") - view->width());
    if (newX != x) view->setProperty("contentX", newX);
  }
}

}  // namespace vellamor
