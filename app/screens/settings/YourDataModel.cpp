/*
 * Writes the ledger as CSV, writes a backup, and restores one in two steps. Each job takes its
 * handles, the time and the path on the main thread, works on a worker thread and reports back
 * through the app's message. A restore first reads the file and builds a question, keeping the
 * bytes in pending_; confirmRestore() then uses those bytes and cancelRestore() drops them. The
 * store is changed only after the confirmation.
 */
#include "app/screens/settings/YourDataModel.h"

#include <QFileInfo>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <filesystem>
#include <utility>

#include "app/services/WorkerJob.h"
#include "app/shell/AppModel.h"
#include "app/shell/FilePanel.h"
#include "kit/base/DayKey.h"
#include "kit/base/Locale.h"
#include "kit/base/VellamorError.h"
#include "kit/platform/AtomicFile.h"
#include "kit/store/Backup.h"
#include "kit/store/CsvExport.h"

namespace vellamor {

namespace {

QString fileNameOf(const std::filesystem::path& path) {
  return QString::fromStdString(path.filename().string());
}

}  // namespace

YourDataModel::YourDataModel(QObject* parent) : QObject(parent), model_(AppModel::shared()) {}

YourDataModel::~YourDataModel() = default;

// Without an app model the day comes from a default timestamp, so there is still a well-formed
// name to offer.
QString YourDataModel::csvFileName() const {
  const Timestamp now = model_ ? model_->now() : Timestamp{};
  return QStringLiteral("Vellamor transactions ") + QString::fromStdString(DayKey::from(now)) +
         QStringLiteral(".csv");
}

QString YourDataModel::backupFileName() const {
  return QString::fromStdString(Backup::fileName(model_ ? model_->now() : Timestamp{}));
}

void YourDataModel::exportCSV(const QUrl& file) {
  if (!model_) return;
  const std::optional<std::filesystem::path> chosen = chosenPathOrSay(file, *model_);
  // Without a usable path the export ends here, before any job starts.
  if (!chosen) return;
  QPointer<AppModel> target(model_);
  const std::filesystem::path path = *chosen;
  runOffMain(
      this,
      [ledger = model_->ledgerHandle(), today = DayKey::from(model_->now()), path] {
        writeFileAtomically(path, Backup::csv(*ledger, today));
        // Counted on the same ledger the file was made from, so entries that arrive meanwhile do
        // not alter the reported number.
        return ledger->entries().size();
      },
      [target, path](JobOutcome<std::size_t> outcome) {
        if (!target) return;
        // The file name goes in last because it may itself hold a "%1": 12 and "a%1.csv" give
        // "Saved 12 transactions to a%1.csv.", with the name's mark left alone.
        target->setMessage(outcome.ok() ? QStringLiteral("Saved %1 transactions to %2.")
                                              .arg(outcome.result())
                                              .arg(fileNameOf(path))
                                        : QString::fromStdString(outcome.failure()));
      });
}

void YourDataModel::backUp(const QUrl& file) {
  if (!model_) return;
  const std::optional<std::filesystem::path> chosen = chosenPathOrSay(file, *model_);
  if (!chosen) return;
  QPointer<AppModel> target(model_);
  const std::filesystem::path path = *chosen;
  runOffMain(
      this,
      [store = model_->storeHandle(), now = model_->now(), path] {
        // The whole backup is built in memory before the write begins, so a failure while making
        // it leaves an existing file at that path as it was.
        writeFileAtomically(path, Backup::make(*store, now));
      },
      [target, path](JobOutcome<Done> outcome) {
        if (!target) return;
        target->setMessage(outcome.ok() ? QStringLiteral("Backed up to %1.").arg(fileNameOf(path))
                                        : QString::fromStdString(outcome.failure()));
      });
}

// Only reads: the store stays untouched until confirmRestore(). The file is parsed here so that
// the question can say what it holds, and so that one that fails to parse never leads to a
// question.
void YourDataModel::prepareRestore(const QUrl& file) {
  if (!model_) return;
  const std::optional<std::filesystem::path> chosen = chosenPathOrSay(file, *model_);
  if (!chosen) return;
  QPointer<AppModel> target(model_);
  const std::filesystem::path path = *chosen;
  // Carries the bytes and the question from the worker together, so that both describe the same
  // file.
  struct Read {
    std::shared_ptr<const std::string> bytes;
    QString question;
  };
  runOffMain(
      this,
      [path] {
        std::optional<std::string> bytes = readFile(path);
        if (!bytes) {
          throw VellamorError::missing("The file " + path.filename().string() +
                                       " couldn't be found.");
        }
        // Has to come before the next statement, which moves the bytes away.
        const Backup::File backup = Backup::read(*bytes);
        return Read{std::make_shared<const std::string>(std::move(*bytes)), restoreDetails(backup)};
      },
      [this, target](JobOutcome<Read> outcome) {
        if (!outcome.ok()) {
          if (target) target->setMessage(QString::fromStdString(outcome.failure()));
          return;
        }
        // The bytes are set before the question, because a slot on restoreQuestionChanged may
        // confirm at once and confirmRestore() does nothing without them.
        pending_ = outcome.result().bytes;
        setRestoreQuestion(outcome.result().question);
      });
}

void YourDataModel::cancelRestore() {
  pending_.reset();
  setRestoreQuestion(QString());
}

// Restores the bytes that were read for the question, not the file again, so changing or removing
// the file in between has no effect.
void YourDataModel::confirmRestore() {
  if (!model_ || !pending_) return;
  // Moving leaves pending_ null, so a second confirmation returns early instead of restoring
  // twice. The job shares ownership and keeps the bytes alive until it ends.
  std::shared_ptr<const std::string> bytes = std::move(pending_);
  setRestoreQuestion(QString());
  QPointer<AppModel> target(model_);
  runOffMain(
      this,
      [bytes, store = model_->storeHandle(), now = model_->now()] {
        // The result is the path of the copy made of the previous data; the message below names
        // it.
        return Backup::restore(*bytes, *store, now);
      },
      [target](JobOutcome<std::filesystem::path> outcome) {
        if (!target) return;
        if (!outcome.ok()) {
          target->setMessage(QString::fromStdString(outcome.failure()));
          return;
        }
        // The store's content was replaced beneath the app model, so the ledger is read again by
        // force before the push is scheduled.
        target->reload(true);
        target->schedulePush();
        target->setMessage(QStringLiteral("Restored. Your previous data is saved as %1 in "
                                          "Vellamor's Backups folder.")
                               .arg(fileNameOf(outcome.result())));
      });
}

// Equal text emits nothing: choosing a second file with the same details replaces the bytes while
// the question stays up unchanged.
void YourDataModel::setRestoreQuestion(const QString& question) {
  if (restoreQuestion_ == question) return;
  restoreQuestion_ = question;
  emit restoreQuestionChanged();
}

// Follows the user's locale for times, with a medium date and a short time. If ICU can make no
// format, the plain day key is used.
QString YourDataModel::dateAndTime(Timestamp moment) {
  const icu::Locale locale(userLocaleID(LocaleCategory::time).c_str());
  std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateTimeInstance(
      icu::DateFormat::kMedium, icu::DateFormat::kShort, locale));
  if (!format) return QString::fromStdString(DayKey::from(moment));
  icu::UnicodeString text;
  // ICU counts in milliseconds as a double, hence the factor: 60 s becomes 60000.0. The cast comes
  // first, so the product cannot overflow an integer.
  format->format(static_cast<UDate>(moment.time_since_epoch().count()) * 1000.0, text);
  std::string utf8;
  text.toUTF8String(utf8);
  return QString::fromStdString(utf8);
}

// The counts come from the backup, not from the current ledger, and are written without digit
// grouping: 1200 stays "1200".
QString YourDataModel::restoreDetails(const Backup::File& backup) {
  // Joined piece by piece: the device name is the file's text and may hold "%1".
  return QStringLiteral("From ") + QString::fromStdString(backup.device) + QStringLiteral(", ") +
         dateAndTime(backup.createdAt) + QStringLiteral(": ") +
         QString::number(backup.transactions.size()) + QStringLiteral(" transactions in ") +
         QString::number(backup.workspace.accounts.size()) +
         QStringLiteral(
             " accounts. Vellamor saves a copy of what's here now first, so you can "
             "undo this by restoring that copy.");
}

}  // namespace vellamor
