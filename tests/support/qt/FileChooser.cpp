/*
 * Drives an open QFileDialog with simulated mouse and key events on behalf of QML tests. shown()
 * finds the dialog among the application's top-level widgets, and the test hands it back to the
 * other calls, which look up the inner widgets anew by object name; a null panel gives false or an
 * empty value. Typing, key presses and clicks on entries first go through activate(), because they
 * need the window to have the focus. Questions take a separate path: a timer, armed beforehand,
 * finds the message box and clicks its button.
 */
#include "tests/support/qt/FileChooser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QJSEngine>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QWindow>

namespace vellamor::testing {

namespace {

// The chooser's parts, by the names Qt gives them.
QLineEdit* nameField(QObject* panel) {
  return panel ? panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
}

QListView* listing(QObject* panel) {
  return panel ? panel->findChild<QListView*>(QStringLiteral("listView")) : nullptr;
}

// Searches the rows under the view's root index, the folder on show, because the model can hold
// other folders too. No match gives an invalid index, which callers test with isValid().
QModelIndex entry(QObject* panel, const QString& name) {
  QListView* view = listing(panel);
  if (!view || !view->model()) return {};
  const QModelIndex root = view->rootIndex();
  for (int row = 0; row < view->model()->rowCount(root); ++row) {
    const QModelIndex index = view->model()->index(row, 0, root);
    if (index.data().toString() == name) return index;
  }
  return {};
}

// The chooser shown and holding the keyboard focus, as when the user works in it. Waits
// for the window system: a window that has a transient parent may count as active before it
// has the focus.
bool activate(QFileDialog* dialog) {
  // A dialog has no window handle until its native window is made, so one that was never shown
  // fails here.
  QWindow* window = dialog ? dialog->windowHandle() : nullptr;
  if (!window || !QTest::qWaitForWindowExposed(window)) return false;
  dialog->activateWindow();
  // Keeps events running while it waits, and gives false when the focus has not come within
  // qWaitFor's default time.
  return QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == window; });
}

}  // namespace

FileChooser::FileChooser(QObject* parent) : QObject(parent), questionWatch_(new QTimer(this)) {
  questionWatch_->setInterval(10);
  // A timer still fires inside the event loop the message box runs while the code that opened it
  // is blocked, so the answer can be given from here.
  connect(questionWatch_, &QTimer::timeout, this, [this] {
    auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // Nothing to answer yet: the timer keeps running and looks again 10 ms later.
    if (!question) return;
    for (QAbstractButton* button : question->buttons()) {
      // The mnemonic mark is dropped before comparing, so "&Yes" matches "Yes". If no button
      // matches, nothing is clicked and the timer goes on.
      if (button->text().remove(QLatin1Char('&')) != answer_) continue;
      // Stopping the timer makes one call answer one question. The text is taken before the click,
      // as the click may close the box.
      questionWatch_->stop();
      lastQuestion_ = question->text();
      emit lastQuestionChanged();
      button->click();
      return;
    }
  });
}

QObject* FileChooser::shown() const {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QFileDialog*>(widget);
    // A closed dialog stays among the top-level widgets until it is deleted, so hidden ones are
    // passed over.
    if (!dialog || !dialog->isVisible()) continue;
    // QML takes an object without a parent that a function hands it for its own, and deletes
    // it when it collects garbage; the chooser stays the app's.
    QJSEngine::setObjectOwnership(dialog, QJSEngine::CppOwnership);
    return dialog;
  }
  return nullptr;
}

QString FileChooser::folder(QObject* panel) const {
  auto* dialog = qobject_cast<QFileDialog*>(panel);
  return dialog ? dialog->directory().absolutePath() : QString();
}

QString FileChooser::name(QObject* panel) const {
  QLineEdit* field = nameField(panel);
  return field ? field->text() : QString();
}

bool FileChooser::lists(QObject* panel, const QString& name) const {
  return entry(panel, name).isValid();
}

bool FileChooser::typeName(QObject* panel, const QString& text) const {
  QLineEdit* field = nameField(panel);
  if (!field || !activate(qobject_cast<QFileDialog*>(panel))) return false;
  QTest::mouseClick(field, Qt::LeftButton);
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  // The first key replaces the selected text; an empty `text` sends no keys and leaves the old
  // name in place.
  QTest::keyClicks(field, text);
  return true;
}

// True means that a visible button with this text was clicked, not that the chooser accepted and
// closed.
bool FileChooser::click(QObject* panel, const QString& text) const {
  auto* box = panel ? panel->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")) : nullptr;
  if (!box) return false;
  for (QAbstractButton* button : box->buttons()) {
    if (button->isVisible() && button->text().remove(QLatin1Char('&')) == text) {
      QTest::mouseClick(button, Qt::LeftButton);
      return true;
    }
  }
  return false;
}

bool FileChooser::press(QObject* panel, int key) const {
  auto* dialog = qobject_cast<QFileDialog*>(panel);
  if (!activate(dialog)) return false;
  // The child that holds the focus within the dialog gets the key, or the dialog itself if no
  // child does.
  QWidget* focus = dialog->focusWidget();
  QTest::keyClick(focus ? focus : dialog, static_cast<Qt::Key>(key));
  return true;
}

bool FileChooser::highlight(QObject* panel, const QString& name) const {
  const QModelIndex index = entry(panel, name);
  if (!index.isValid() || !activate(qobject_cast<QFileDialog*>(panel))) return false;
  QListView* view = listing(panel);
  // visualRect() is in the viewport's coordinates, so the click goes to the viewport rather than
  // to the view.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
  return true;
}

bool FileChooser::doubleClick(QObject* panel, const QString& name) const {
  if (!highlight(panel, name)) return false;
  // A widget gets a double click as a click followed by the double-click event.
  QListView* view = listing(panel);
  // The entry is looked up again because highlight() lets events run, and the listing may have
  // changed meanwhile.
  const QPoint middle = view->visualRect(entry(panel, name)).center();
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, middle);
  return true;
}

bool FileChooser::goUp(QObject* panel) const {
  auto* up = panel ? panel->findChild<QAbstractButton*>(QStringLiteral("toParentButton")) : nullptr;
  // A disabled button gives false, so the caller learns that the folder did not change.
  if (!up || !up->isEnabled()) return false;
  QTest::mouseClick(up, Qt::LeftButton);
  return true;
}

bool FileChooser::modalTo(QObject* panel, QQuickItem* item) const {
  auto* dialog = qobject_cast<QFileDialog*>(panel);
  // Both the parent and the modality are compared: a dialog can belong to the window without
  // blocking it, or block the whole application instead of that one window.
  return dialog && item && dialog->windowHandle() &&
         dialog->windowHandle()->transientParent() == item->window() &&
         dialog->windowModality() == Qt::WindowModal;
}

bool FileChooser::hasKeyboard(QQuickItem* item) const {
  return item && QGuiApplication::focusWindow() == item->window();
}

QColor FileChooser::ground(QObject* panel) const {
  auto* dialog = qobject_cast<QFileDialog*>(panel);
  return dialog ? dialog->palette().color(QPalette::Window) : QColor();
}

QColor FileChooser::ink(QObject* panel) const {
  auto* dialog = qobject_cast<QFileDialog*>(panel);
  return dialog ? dialog->palette().color(QPalette::WindowText) : QColor();
}

bool FileChooser::savePicture(QObject* panel, const QString& file) const {
  auto* dialog = qobject_cast<QFileDialog*>(panel);
  // grab() renders the widget itself, so other windows lying over it do not show in the picture. A
  // file that cannot be written gives false.
  return dialog && dialog->grab().save(file, "PNG");
}

// A second call before the question shows replaces the awaited text. The watch has no time limit:
// it runs until a box with a matching button appears.
void FileChooser::answerNextQuestion(const QString& text) {
  answer_ = text;
  questionWatch_->start();
}

// Has to run before QML that imports VellamorTest is loaded. The engine owns the object the
// factory returns, so it is made without a parent.
void FileChooser::registerType() {
  qmlRegisterSingletonType<FileChooser>(
      "VellamorTest", 1, 0, "FileChooser",
      [](QQmlEngine*, QJSEngine*) -> QObject* { return new FileChooser; });
}

}  // namespace vellamor::testing
