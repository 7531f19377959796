/*
 * Turns the stored settings and the installed agents into a list of sources with one marked, and
 * turns a pick into a settings write. State flows one way: refresh() recomputes the current source
 * and rows from the ledger, while write() changes only the workspace, so the mark moves when
 * ledgerChanged brings refresh() round again. Between pick and write, pending_ holds the
 * unanswered question; the four consent texts and consentOpen are derived from it, so each change
 * to it is followed by consentChanged.
 */
#include "app/screens/asksource/AskSourceModel.h"

#include "app/screens/asksource/AskSourceChoice.h"
#include "kit/ask/AskVellamor.h"
#include "ui/base/QtText.h"
#include "ui/marks/ProviderMarks.h"

namespace vellamor {

namespace {

std::optional<AskProvider> kitProvider(int value) {
  return AskProviders::toKit(static_cast<AskProviders::Value>(value));
}

}  // namespace

AskSourceModel::AskSourceModel(QObject* parent)
    : AskSourceModel(AppModel::shared(), &AskVellamor::installedAgents, parent) {}

AskSourceModel::AskSourceModel(AppModel* appModel, InstalledAgents installed, QObject* parent)
    : RowListModel(
          {{"provider",
            [](const AskSourceRow& row) {
              return QVariant(static_cast<int>(AskProviders::fromKit(row.provider)));
            }},
           {"title", [](const AskSourceRow& row) { return QVariant(qText(title(row.provider))); }},
           {"raw", [](const AskSourceRow& row) { return QVariant(qText(rawValue(row.provider))); }},
           {"current", [](const AskSourceRow& row) { return QVariant(row.current); }}},
          [](const AskSourceRow& row) { return std::string(rawValue(row.provider)); }, parent),
      installed_(std::move(installed)) {
  setDisplayRole("title");
  setAppModel(appModel);
}

void AskSourceModel::setAppModel(AppModel* model) {
  // The connection test matters on construction with a null model: appModel_ is already null then,
  // and comparing pointers alone would return before refresh() fills the list.
  if (appModel_ == model && ledgerConnection_) return;
  disconnect(ledgerConnection_);
  appModel_ = model;
  if (model) {
    ledgerConnection_ = connect(model, &AppModel::ledgerChanged, this, &AskSourceModel::refresh);
  }
  emit appModelChanged();
  refresh();
}

void AskSourceModel::refresh() {
  const std::vector<AskProvider> installed = installed_ ? installed_() : std::vector<AskProvider>{};
  AskProvider current = AskProvider::apple;
  if (appModel_) {
    current = AskSourceChoice::activeProvider(appModel_->ledger().workspace().settings, installed);
  }
  std::vector<AskSourceRow> rows;
  for (const AskProvider option : AskSourceChoice::options(installed)) {
    rows.push_back({option, option == current});
  }
  // The comparison needs the old value, so it comes before the assignment. currentChanged goes out
  // last, when a handler can read both the new source and the new rows.
  const bool currentMoved = current != current_;
  current_ = current;
  setRows(std::move(rows));
  if (currentMoved) emit currentChanged();
}

std::vector<AskProvider> AskSourceModel::options() const {
  std::vector<AskProvider> providers;
  for (const AskSourceRow& row : rows()) providers.push_back(row.provider);
  return providers;
}

int AskSourceModel::currentValue() const {
  return static_cast<int>(AskProviders::fromKit(current_));
}

QString AskSourceModel::consentMessage() const {
  return pending_ ? QString::fromStdString(AskSourceChoice::consentMessage(pending_->target))
                  : QString();
}

QString AskSourceModel::consentDetail() const {
  return pending_ ? QString::fromStdString(AskSourceChoice::consentDetail(pending_->target))
                  : QString();
}

QString AskSourceModel::consentAccept() const {
  return pending_ ? QString::fromStdString(AskSourceChoice::consentAccept(pending_->target))
                  : QString();
}

QString AskSourceModel::consentDecline() const {
  return pending_ ? QString::fromStdString(AskSourceChoice::consentDecline(pending_->from))
                  : QString();
}

void AskSourceModel::choose(int provider) {
  const std::optional<AskProvider> target = kitProvider(provider);
  // A number that matches no source gives no target, and the pick is ignored.
  if (target) switchSource(*target, current_);
}

void AskSourceModel::switchSource(int target, int from) {
  const std::optional<AskProvider> to = kitProvider(target);
  const std::optional<AskProvider> source = kitProvider(from);
  if (to && source) switchSource(*to, *source);
}

void AskSourceModel::switchSource(AskProvider target, AskProvider from) {
  // One question at a time: the alert is modal.
  if (pending_ || target == from) return;
  if (target == AskProvider::apple) {
    write(target);
    return;
  }
  // `from` is kept with the question because a refresh may move current_ while the alert is open;
  // the decline text must still name the source the user came from.
  pending_ = Pending{target, from};
  emit consentChanged();
}

void AskSourceModel::acceptConsent() {
  if (!pending_) return;
  // Copied out first, since reset() destroys the pair. The question is closed before the write, so
  // handlers of consentChanged already read empty texts.
  const AskProvider target = pending_->target;
  pending_.reset();
  emit consentChanged();
  write(target);
}

void AskSourceModel::declineConsent() {
  if (!pending_) return;
  pending_.reset();
  emit consentChanged();
}

void AskSourceModel::write(AskProvider target) {
  // Without an app model an accepted question just closes and nothing is stored.
  if (!appModel_) return;
  appModel_->updateWorkspace(
      [target](Workspace& workspace) { workspace.settings.askProvider = target; });
}

}  // namespace vellamor
