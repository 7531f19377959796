// FileChooser: Qt Widgets' file chooser, which the app's file panels show where the desktop
// offers no chooser of its own (as in every test run), reached the way a user meets it: the
// panel open over the window, its buttons by the text they show, its entries by name, the
// name field typed into key by key. What the app gets back is exactly what the chooser
// hands over. `import VellamorTest`:
//
//   let panel = null
//   tryVerify(() => (panel = FileChooser.shown()) !== null)
//   FileChooser.typeName(panel, "March.csv")
//   FileChooser.click(panel, "Save")
//
// Each function takes the panel shown() gave and returns false (or empty) when it finds
// nothing to act on. Main thread only.
#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QTimer>

class QQuickItem;

namespace vellamor::testing {

class FileChooser : public QObject {
  Q_OBJECT

  // The text of the last question answered through answerNextQuestion().
  Q_PROPERTY(QString lastQuestion MEMBER lastQuestion_ NOTIFY lastQuestionChanged)

 public:
  explicit FileChooser(QObject* parent = nullptr);

  // The file chooser shown now (the QFileDialog, named as the FilePanel that opened it);
  // null when none is.
  Q_INVOKABLE QObject* shown() const;
  // The folder it shows.
  Q_INVOKABLE QString folder(QObject* panel) const;
  // What its name field holds.
  Q_INVOKABLE QString name(QObject* panel) const;
  // Whether `name` is listed in the folder it shows (the listing fills in the background).
  Q_INVOKABLE bool lists(QObject* panel, const QString& name) const;
  // Clicks into the name field, selects what it holds and types `text` over it.
  Q_INVOKABLE bool typeName(QObject* panel, const QString& text) const;
  // Clicks the button that shows `text` ("Save", "Choose"; a mnemonic's & left out).
  Q_INVOKABLE bool click(QObject* panel, const QString& text) const;
  // Presses `key` (Qt.Key_Return …) where the chooser's keyboard focus is.
  Q_INVOKABLE bool press(QObject* panel, int key) const;
  // Clicks the entry `name` of the listing, which highlights it.
  Q_INVOKABLE bool highlight(QObject* panel, const QString& name) const;
  // Double-clicks the entry `name`: a folder opens, a file is chosen.
  Q_INVOKABLE bool doubleClick(QObject* panel, const QString& name) const;
  // Clicks the button that goes to the folder above.
  Q_INVOKABLE bool goUp(QObject* panel) const;
  // Whether it is modal to `item`'s window (its transient parent).
  Q_INVOKABLE bool modalTo(QObject* panel, QQuickItem* item) const;
  // Whether `item`'s window has the keyboard.
  Q_INVOKABLE bool hasKeyboard(QQuickItem* item) const;
  // The ground and text colours it draws with.
  Q_INVOKABLE QColor ground(QObject* panel) const;
  Q_INVOKABLE QColor ink(QObject* panel) const;
  // Writes a picture of the chooser to `file` (PNG).
  Q_INVOKABLE bool savePicture(QObject* panel, const QString& file) const;
  // Answers the next question a chooser asks (whether to replace a file) with the button that
  // shows `text`, once it shows. The chooser waits for the answer in an event loop of its
  // own, inside the click that asks, so the answer is set before that click.
  Q_INVOKABLE void answerNextQuestion(const QString& text);

  // Registers the singleton `FileChooser` in the import `VellamorTest`.
  static void registerType();

 signals:
  void lastQuestionChanged();

 private:
  QTimer* questionWatch_;
  QString answer_;
  QString lastQuestion_;
};

}  // namespace vellamor::testing
