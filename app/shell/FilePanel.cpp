#include "app/shell/FilePanel.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QStandardPaths>

#include "app/shell/AppModel.h"
#include "kit/base/VellamorError.h"
#include "ui/theme/VellamorEnvironment.h"
#include "ui/theme/VellamorPreferences.h"

namespace vellamor {

namespace {

QString folderKey(const QString& place) { return QStringLiteral("filePanels/") + place; }

// Qt 6.4's widget chooser adds the default suffix to a typed name before it asks whether the
// name is a folder, and asks relative to the process's current folder: "exports" and Return
// saved "exports.csv" beside that folder instead of opening it, as choosers do. Without
// Q_OBJECT, so that Qt still shows the desktop's own chooser in its place where there is one.
class Chooser final : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

  void accept() override {
    auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const bool ownWidgets = field && !testAttribute(Qt::WA_DontShowOnScreen);
    if (ownWidgets && acceptMode() == AcceptSave && !field->text().isEmpty()) {
      // filePath() keeps a typed absolute path as it stands.
      const QFileInfo typed(directory().filePath(field->text()));
      if (typed.isDir()) {
        setDirectory(typed.absoluteFilePath());
        field->clear();
        return;
      }
    }
    QFileDialog::accept();
  }
};

}  // namespace

std::filesystem::path chosenPath(const QUrl& chosen) {
  QString path;
  if (chosen.isLocalFile()) {
    path = chosen.toLocalFile();
  } else if (chosen.scheme().isEmpty()) {
    path = chosen.path(QUrl::FullyDecoded);
  }
  if (path.isEmpty() || !std::filesystem::path(path.toStdString()).is_absolute()) {
    const QString shown = chosen.toDisplayString();
    throw VellamorError::invalid(
        shown.isEmpty() ? "No file was chosen."
                        : "\u201c" + shown.toStdString() +
                              "\u201d is not a place on this computer. Choose a folder "
                              "on this computer and try again.");
  }
  return std::filesystem::path(path.toStdString());
}

std::optional<std::filesystem::path> chosenPathOrSay(const QUrl& chosen, AppModel& app) {
  try {
    return chosenPath(chosen);
  } catch (const VellamorError& error) {
    app.setMessage(QString::fromUtf8(error.what()));
    return std::nullopt;
  }
}

FilePanel::~FilePanel() { delete dialog_.data(); }

QString FilePanel::startFolder(const QString& place) {
  const QString remembered = VellamorPreferences::store().value(folderKey(place)).toString();
  if (QDir::isAbsolutePath(remembered) && QFileInfo(remembered).isDir()) return remembered;
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
  return QDir::homePath();
}

void FilePanel::remember(const QString& place, const QString& chosen) {
  VellamorPreferences::store().setValue(folderKey(place), QFileInfo(chosen).absolutePath());
}

void FilePanel::open() {
  if (dialog_) {
    dialog_->raise();
    dialog_->activateWindow();
    return;
  }
  // Parentless: the window is a QQuickWindow, not a widget. Its transient parent makes it
  // modal to the window and tells the desktop where it belongs.
  auto* dialog = new Chooser(nullptr, title_, startFolder(place_));
  dialog->setObjectName(objectName());
  switch (mode_) {
    case SaveFile:
      dialog->setAcceptMode(QFileDialog::AcceptSave);
      dialog->setFileMode(QFileDialog::AnyFile);
      break;
    case OpenFile:
      dialog->setFileMode(QFileDialog::ExistingFile);
      break;
    case Folder:
      dialog->setFileMode(QFileDialog::Directory);
      dialog->setOption(QFileDialog::ShowDirsOnly);
      break;
  }
  if (!nameFilters_.isEmpty()) dialog->setNameFilters(nameFilters_);
  dialog->setDefaultSuffix(defaultSuffix_);
  if (!acceptLabel_.isEmpty()) dialog->setLabelText(QFileDialog::Accept, acceptLabel_);
  if (mode_ == SaveFile) dialog->selectFile(defaultName_);
  // Qt's widget chooser draws with this; the desktop's own keeps the desktop's look.
  dialog->setPalette(VellamorEnvironment::paletteFor(parent()).qtPalette());
  if (QWindow* window = windowOfItem()) {
    dialog->winId();
    dialog->windowHandle()->setTransientParent(window);
  }
  connect(dialog, &QDialog::finished, this, &FilePanel::finish);
  dialog_ = dialog;
  dialog->open();
}

QWindow* FilePanel::windowOfItem() const {
  auto* item = qobject_cast<QQuickItem*>(parent());
  return item ? item->window() : nullptr;
}

void FilePanel::finish(int result) {
  QFileDialog* dialog = dialog_;
  dialog_ = nullptr;
  if (!dialog) return;
  dialog->deleteLater();
  // The keyboard goes back to the window, also where no window manager hands it back.
  if (QWindow* window = windowOfItem()) window->requestActivate();
  const QList<QUrl> urls = dialog->selectedUrls();
  if (result != QDialog::Accepted || urls.isEmpty()) return;
  if (urls.first().isLocalFile()) remember(place_, urls.first().toLocalFile());
  emit chosen(urls.first());
}

}  // namespace vellamor
