// FocusFrame: the keyboard focus of a window made visible, as desktops show it. Placed once
// over the window's content (above its popups), the item takes the place of the control
// that has the keyboard focus, grown by `spread` on each side and cut where a clipping view
// hides part of the control; FocusRing.qml draws the ring inside it. It shows from a key
// press on, until the next press of a mouse button or a touch, and only around tab stops:
// text fields show their focus in their own border, and focus scopes have none to show.
//
// Along with the ring, two things a keyboard user needs everywhere:
// - a control that takes the focus while the keyboard is in use is scrolled into view in
//   every Flickable that holds it, with `spread` to spare;
// - Return and Enter press the focused button as Space does (Qt Quick's buttons take
//   Space only), so the default button of a question answers Return.
//
// Main thread only.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>

#include <vector>

class QKeyEvent;

namespace vellamor {

class FocusFrame : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT

  // The corner radius of the framed control's background (or of the control itself), plus
  // `spread`.
  Q_PROPERTY(qreal radius READ radius NOTIFY radiusChanged FINAL)
  Q_PROPERTY(qreal spread READ spread WRITE setSpread NOTIFY spreadChanged FINAL)
  // The control framed now; none while the frame is hidden.
  Q_PROPERTY(QQuickItem* target READ target NOTIFY targetChanged FINAL)

 public:
  explicit FocusFrame(QQuickItem* parent = nullptr);

  qreal radius() const { return radius_; }
  qreal spread() const { return spread_; }
  void setSpread(qreal spread);
  QQuickItem* target() const { return framed_; }

  // Whether `item`, holding the keyboard focus, is framed: a tab stop other than a text
  // editor.
  static bool frames(const QQuickItem* item);

 signals:
  void radiusChanged();
  void spreadChanged();
  void targetChanged();

 protected:
  void itemChange(ItemChange change, const ItemChangeData& value) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void watch(QQuickWindow* window);
  void setKeyboard(bool keyboard);
  void focusChanged();
  // Follows the framed control's place; called before every frame is drawn.
  void place();
  // Scrolls every Flickable holding `item` so that the item is in view.
  void reveal(QQuickItem* item) const;
  // Return or Enter on the focused button: pressed and released as Space.
  bool pressFocusedButton(QKeyEvent* event);

  QPointer<QQuickWindow> window_;
  // The window's active focus item, framed or not.
  QPointer<QQuickItem> focused_;
  QPointer<QQuickItem> framed_;
  QPointer<QQuickItem> pressing_;
  std::vector<QMetaObject::Connection> connections_;
  bool keyboard_ = false;
  qreal radius_ = 0;
  qreal spread_ = 3;
};

}  // namespace vellamor
