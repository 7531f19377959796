// VellamorEnvironment: the `Vellamor.palette` attached property that carries the palette
// down the item tree, the way the window's themed root installs it for every view below.
//
//   ThemedRoot { … }                          sets it from the stored preferences
//   Item { Vellamor.palette: Themes.palette(VellamorTheme.Almanac, false) }
//   Text { color: Vellamor.palette.text }     reads the nearest one set above
//
// An item that sets the palette explicitly passes it to every descendant that does not
// set its own; an item that sets none reads its nearest ancestor's, and the default
// palette (afterhours, dark) when no ancestor sets one. Moving an item to another parent
// (or moving any ancestor up to the nearest one with this property) makes it read its new
// ancestors. Items shown in a popup read the ancestors of the item the popup is shown over,
// or of the item that declares it when it is shown over the window's overlay (which lies
// outside every themed item); a popup itself reads what its items read. Resetting
// (`Vellamor.palette: undefined`) makes an item inherit again.
//
// An item that sets the palette also gets the matching colours as its Qt palette, so that
// Qt Quick Controls below it (tooltips, scroll bars, text selection) draw in the theme;
// resetting gives it back its inherited Qt palette. Qt 6.4's popups take their parent's Qt
// palette only when placed, so menus and dialogs draw with `Vellamor.palette` themselves
// (MenuStyle, MenuItemStyle), and once a window's palette has changed, the attached
// ToolTips' popup takes the colours of the item it is shown over at each showing.
//
// Main thread only, like the items it is attached to.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>

#include "ui/theme/VellamorPalette.h"

class QQuickItem;
class QQuickWindow;

namespace vellamor {

class VellamorEnvironment : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(Vellamor)
  QML_UNCREATABLE("Vellamor only provides attached properties.")
  QML_ATTACHED(vellamor::VellamorEnvironment)

  Q_PROPERTY(vellamor::VellamorPalette palette READ palette WRITE setPalette RESET resetPalette
                 NOTIFY paletteChanged FINAL)

 public:
  explicit VellamorEnvironment(QObject* attachee);

  static VellamorEnvironment* qmlAttachedProperties(QObject* object);

  VellamorPalette palette() const { return palette_; }
  void setPalette(const VellamorPalette& palette);
  void resetPalette();

  // The palette that `object` reads, without creating an attached object for it.
  static VellamorPalette paletteFor(QObject* object);

 signals:
  void paletteChanged();

 private:
  // The item the palette is looked up from (for a window, its content item).
  static QQuickItem* itemOf(QObject* object);
  // The next item up: the parent item, or for a popup's items the item declaring the popup.
  static QQuickItem* ancestorOf(QQuickItem* item);
  static VellamorEnvironment* existing(QObject* object);
  // The palette the nearest ancestor with an attached object reads, else the default.
  VellamorPalette inheritedPalette() const;
  // Takes `palette` unless set explicitly, and hands it on when it changed.
  void inherit(const VellamorPalette& palette);
  // Hands the palette to the attached objects nearest below (those without one between).
  void propagate();
  // Follows the parents of the item and of its ancestors up to the nearest one with an
  // attached object: a move anywhere on that path changes what the item inherits.
  void watchAncestors();
  void ancestryChanged();
  // Makes the attached ToolTips' popup draw in the palette of the item it is shown over,
  // each time it shows.
  void followToolTips(QQuickWindow* window);
  Q_SLOT void placeToolTip();

  QPointer<QQuickItem> item_;
  QList<QMetaObject::Connection> watches_;
  VellamorPalette palette_;
  bool explicit_ = false;
};

}  // namespace vellamor
