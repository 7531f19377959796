/*
 * Finds the parts of an open panel by searching its item tree, telling Qt's private classes apart
 * by name through inherits(). A test passes what shown() returns to the other methods, which start
 * from the item drawing the popup, since a popup is not itself an item. Nothing is kept between
 * calls, and a null panel gives null or false.
 */
#include "tests/support/qt/OwnFilePanel.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace vellamor::testing {

namespace {

// The item that draws a popup.
QQuickItem* popupItemOf(const QObject* popup) {
  for (QObject* child : popup->children()) {
    if (child->inherits("QQuickPopupItem")) return static_cast<QQuickItem*>(child);
  }
  return nullptr;
}

// Depth first, an item before its children, so the first match in child order wins.
template <typename Match>
QQuickItem* findVisible(QQuickItem* under, const Match& match) {
  // Also takes the null popupItemOf() may return; a hidden item ends the search of its branch.
  if (!under || !under->isVisible()) return nullptr;
  if (match(under)) return under;
  for (QQuickItem* child : under->childItems()) {
    if (QQuickItem* found = findVisible(child, match)) return found;
  }
  return nullptr;
}

}  // namespace

QObject* OwnFilePanel::shown(QQuickItem* item) const {
  if (!item || !item->window()) return nullptr;
  // Qt hangs its panel on the window while it is shown.
  for (QObject* object : item->window()->findChildren<QObject*>()) {
    // `opened` turns true only once the enter transition has ended, so a panel still appearing
    // gives null.
    if ((object->inherits("QQuickFileDialogImpl") || object->inherits("QQuickFolderDialogImpl")) &&
        object->property("opened").toBool()) {
      return object;
    }
  }
  return nullptr;
}

QQuickItem* OwnFilePanel::button(QObject* panel, const QString& text) const {
  if (!panel) return nullptr;
  return findVisible(popupItemOf(panel), [&](QQuickItem* item) {
    return item->inherits("QQuickAbstractButton") && item->property("text").toString() == text;
  });
}

QQuickItem* OwnFilePanel::nameField(QObject* panel) const {
  if (!panel) return nullptr;
  return findVisible(popupItemOf(panel), [](QQuickItem* item) {
    return item->objectName() == QLatin1String("fileNameTextField");
  });
}

bool OwnFilePanel::typeName(QObject* panel, const QString& name) const {
  QQuickItem* field = nameField(panel);
  if (!field) return false;
  QQuickWindow* window = field->window();
  // A 200 by 40 field at scene position (100, 300), unscaled, is clicked at (200, 320).
  const QPointF middle = field->mapToScene(QPointF(field->width() / 2, field->height() / 2));
  QTest::mouseClick(window, Qt::LeftButton, {}, middle.toPoint());
  // With the old text selected, the first key replaces it; an empty `name` leaves it standing.
  QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
  for (const QChar key : name) QTest::keyClick(window, key.toLatin1());
  return true;
}

QQuickItem* OwnFilePanel::entry(QObject* panel, const QString& name) const {
  if (!panel) return nullptr;
  return findVisible(popupItemOf(panel), [&](QQuickItem* item) {
    return (item->inherits("QQuickFileDialogDelegate") ||
            item->inherits("QQuickFolderDialogDelegate")) &&
           item->property("fileName").toString() == name;
  });
}

void OwnFilePanel::registerType() {
  // The QML engine owns the object returned here, so each engine gets a new one.
  qmlRegisterSingletonType<OwnFilePanel>(
      "VellamorTest", 1, 0, "OwnFilePanel",
      [](QQmlEngine*, QJSEngine*) -> QObject* { return new OwnFilePanel; });
}

}  // namespace vellamor::testing
