/*
 * Turns the current ledger and filter into option lists for the bar, and picks a layout from
 * measured widths. Replacing either source passes through follow(), which rewires the signals and
 * forces rebuild(); a ledger change calls rebuild() directly. Each rebuild that isn't skipped ends
 * in filterChanged(), which a filter change reaches on its own, leaving the option lists
 * untouched.
 */
#include "app/screens/transactions/TransactionFilterBarModel.h"

#include "app/screens/transactions/FilterBarOptions.h"
#include "app/shell/AppModel.h"

namespace vellamor {

TransactionFilterBarModel::TransactionFilterBarModel(QObject* parent) : QObject(parent) {
  appModel_ = AppModel::shared();
  filter_ = &TransactionsFilter::shared();
  follow();
}

void TransactionFilterBarModel::setAppModel(AppModel* model) {
  if (model == appModel_) return;
  appModel_ = model;
  emit appModelChanged();
  follow();
}

void TransactionFilterBarModel::setFilter(TransactionsFilter* filter) {
  if (filter == filter_) return;
  filter_ = filter;
  emit filterObjectChanged();
  follow();
}

void TransactionFilterBarModel::setPalette(const VellamorPalette& palette) {
  if (palette == palette_) return;
  palette_ = palette;
  emit paletteChanged();
  // The account options are built with the palette, so the remembered ledger is dropped; otherwise
  // rebuild() would see the same ledger and return early.
  ledger_.reset();
  rebuild();
}

void TransactionFilterBarModel::setHasSuggestions(bool has) {
  if (has == hasSuggestions_) return;
  hasSuggestions_ = has;
  emit hasSuggestionsChanged();
  filterChanged();
}

void TransactionFilterBarModel::follow() {
  // Old connections go first, or a replaced source would still trigger updates here.
  for (const auto& connection : connections_) disconnect(connection);
  connections_.clear();
  if (appModel_) {
    connections_.append(
        connect(appModel_, &AppModel::ledgerChanged, this, &TransactionFilterBarModel::rebuild));
  }
  if (filter_) {
    connections_.append(connect(filter_, &TransactionsFilter::changed, this,
                                &TransactionFilterBarModel::filterChanged));
  }
  ledger_.reset();
  rebuild();
}

void TransactionFilterBarModel::rebuild() {
  std::shared_ptr<const Ledger> ledger = appModel_ ? appModel_->ledgerHandle() : nullptr;
  // Holding the shared pointer keeps the old ledger alive, so an equal address means the same
  // ledger. A null ledger never returns here and clears the options below.
  if (ledger && ledger == ledger_) return;
  ledger_ = std::move(ledger);
  if (ledger_) {
    categoryOptions_ = toVariantList(vellamor::categoryOptions(ledger_->workspace()));
    accountOptions_ = toVariantList(vellamor::accountOptions(ledger_->workspace(), palette_));
    const std::vector<FilterOption> tags = vellamor::tagOptions(*ledger_);
    hasTags_ = !tags.empty();
    tagOptions_ = toVariantList(tags);
  } else {
    categoryOptions_.clear();
    accountOptions_.clear();
    tagOptions_.clear();
    hasTags_ = false;
  }
  emit optionsChanged();
  filterChanged();
}

void TransactionFilterBarModel::filterChanged() {
  // Compares with the last announced value, so the signal fires only on a real change.
  if (showsTagPill() != showedTagPill_) {
    showedTagPill_ = showsTagPill();
    emit showsTagPillChanged();
  }
  const QVariantList modes = modeOptions();
  if (modes != shownModes_) {
    shownModes_ = modes;
    emit modeOptionsChanged();
  }
}

bool TransactionFilterBarModel::showsTagPill() const {
  // A set tag keeps the pill even when the ledger has no tags left.
  return hasTags_ || (filter_ && !filter_->tag().isEmpty());
}

QVariantList TransactionFilterBarModel::modeOptions() const {
  using Mode = TransactionsFilter::Mode;
  QVariantList modes{
      QVariant::fromValue(ModeOption{static_cast<int>(Mode::All), QStringLiteral("All")}),
      QVariant::fromValue(ModeOption{static_cast<int>(Mode::Review), QStringLiteral("To review")})};
  // The chosen mode keeps its segment after the suggestions run out.
  if (hasSuggestions_ || (filter_ && filter_->suggestedOnly())) {
    modes.append(QVariant::fromValue(
        ModeOption{static_cast<int>(Mode::Suggestions), QStringLiteral("Suggestions")}));
  }
  return modes;
}

TransactionFilterBarModel::Arrangement TransactionFilterBarModel::arrangement(
    qreal offered, qreal searchMinimum, qreal picker, qreal titledExport, qreal iconExport) {
  // Items stand 8 apart, and the flexible gap before the button is itself at least 8.
  constexpr qreal oneLineGaps = 3 * 8 + 8;
  constexpr qreal secondLineGaps = 2 * 8 + 8;
  // Widest first, and an exact fit counts. With minimum 200, picker 240, titled 100 and icon 40,
  // one line needs 572, the titled stack 364 and the icon stack 304; 350 offered gives
  // StackedIcon.
  if (searchMinimum + picker + titledExport + oneLineGaps <= offered) return Arrangement::OneLine;
  if (picker + titledExport + secondLineGaps <= offered) return Arrangement::StackedTitled;
  if (picker + iconExport + secondLineGaps <= offered) return Arrangement::StackedIcon;
  return Arrangement::StackedTwoLines;
}

}  // namespace vellamor
