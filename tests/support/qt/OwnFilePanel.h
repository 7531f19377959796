// OwnFilePanel: Qt 6.4's own file and folder panels, which the app's FileDialog and
// FolderDialog show where the desktop offers no chooser of its own (as in every test run),
// reached the way a user meets them: the panel open in the window, its buttons by the text
// they show, its entries by name. Tests type into them and click them, so what the app
// gets back is exactly what the panel hands over. `import VellamorTest`:
//
//   const panel = OwnFilePanel.shown(page)
//   mouseClick(OwnFilePanel.button(panel, "Save"))
//
// Main thread only.
#pragma once

#include <QObject>
#include <QString>

class QQuickItem;

namespace vellamor::testing {

class OwnFilePanel : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // The file or folder panel open in `item`'s window; null when none is.
  Q_INVOKABLE QObject* shown(QQuickItem* item) const;
  // The visible button of `panel` that shows `text`; null when there is none.
  Q_INVOKABLE QQuickItem* button(QObject* panel, const QString& text) const;
  // The field in which `panel` takes the name of the file to save; null for other panels.
  Q_INVOKABLE QQuickItem* nameField(QObject* panel) const;
  // Clicks into the name field, selects what it holds (Ctrl+A) and types `name` (Latin-1) over
  // it, key by key; false when `panel` has no name field.
  Q_INVOKABLE bool typeName(QObject* panel, const QString& name) const;
  // The visible entry of `panel`'s list named `name` (a file or folder in the folder it
  // shows); null when it is not listed.
  Q_INVOKABLE QQuickItem* entry(QObject* panel, const QString& name) const;

  // Registers the singleton `OwnFilePanel` in the import `VellamorTest`.
  static void registerType();
};

}  // namespace vellamor::testing
