/*
 * Holds the filter fields and turns each real change into signals at three levels: the field's
 * own, those of the derived mode and isFiltering, and the general changed(). Each setter passes
 * its comparison and assignment to update(), which handles the derived signals, while inBatch()
 * holds back only changed() until a group of writes is finished.
 */
#include "app/shell/TransactionsFilter.h"

#include <QJSEngine>

namespace vellamor {

TransactionsFilter::TransactionsFilter(QObject* parent) : QObject(parent) {}

TransactionsFilter& TransactionsFilter::shared() {
  // Never deleted, so code that runs during static destruction can still reach it.
  static TransactionsFilter* filter = new TransactionsFilter(nullptr);
  return *filter;
}

TransactionsFilter* TransactionsFilter::create(QQmlEngine*, QJSEngine*) {
  TransactionsFilter* filter = &shared();
  QJSEngine::setObjectOwnership(filter, QJSEngine::CppOwnership);
  return filter;
}

template <class Write>
void TransactionsFilter::update(Write write) {
  // The derived values must be read before the write, since they are computed from the fields it
  // changes. The field's own signal fires inside write(), so it comes before modeChanged and
  // isFilteringChanged.
  const Mode oldMode = mode();
  const bool wasFiltering = isFiltering();
  if (!write()) return;
  if (mode() != oldMode) emit modeChanged();
  if (isFiltering() != wasFiltering) emit isFilteringChanged();
  if (batch_ > 0) {
    batchChanged_ = true;
  } else {
    emit changed();
  }
}

void TransactionsFilter::inBatch(const std::function<void()>& writes) {
  // A depth count rather than a flag, because clearFilters() nests the batches of clearAll() and
  // setMode(); only the outermost one brings it back to 0 and emits.
  ++batch_;
  writes();
  --batch_;
  if (batch_ == 0 && batchChanged_) {
    // Reset before emitting, so a slot that starts another batch begins with a clear mark.
    batchChanged_ = false;
    emit changed();
  }
}

void TransactionsFilter::setText(const QString& text) {
  update([&] {
    if (text_ == text) return false;
    text_ = text;
    emit textChanged();
    return true;
  });
}

void TransactionsFilter::setCategoryID(const QString& id) {
  update([&] {
    if (categoryID_ == id) return false;
    categoryID_ = id;
    emit categoryIDChanged();
    return true;
  });
}

void TransactionsFilter::setAccountID(const QString& id) {
  update([&] {
    if (accountID_ == id) return false;
    accountID_ = id;
    emit accountIDChanged();
    return true;
  });
}

void TransactionsFilter::setTag(const QString& tag) {
  update([&] {
    if (tag_ == tag) return false;
    tag_ = tag;
    emit tagChanged();
    return true;
  });
}

void TransactionsFilter::setUnreviewedOnly(bool on) {
  update([&] {
    if (unreviewedOnly_ == on) return false;
    unreviewedOnly_ = on;
    emit unreviewedOnlyChanged();
    return true;
  });
}

void TransactionsFilter::setSuggestedOnly(bool on) {
  update([&] {
    if (suggestedOnly_ == on) return false;
    suggestedOnly_ = on;
    emit suggestedOnlyChanged();
    return true;
  });
}

TransactionsFilter::Mode TransactionsFilter::mode() const {
  if (suggestedOnly_) return Mode::Suggestions;
  if (unreviewedOnly_) return Mode::Review;
  return Mode::All;
}

bool TransactionsFilter::isFiltering() const {
  return !text_.isEmpty() || !categoryID_.isEmpty() || !accountID_.isEmpty() || !tag_.isEmpty();
}

void TransactionsFilter::setMode(Mode mode) {
  inBatch([&] {
    // Going from Review to Suggestions passes through All, so modeChanged fires twice but
    // changed() once.
    setUnreviewedOnly(mode == Mode::Review);
    setSuggestedOnly(mode == Mode::Suggestions);
  });
}

void TransactionsFilter::clearAll() {
  inBatch([&] {
    setText(QString());
    setCategoryID(QString());
    setAccountID(QString());
    setTag(QString());
  });
}

void TransactionsFilter::clearFilters() {
  inBatch([&] {
    clearAll();
    setMode(Mode::All);
  });
}

}  // namespace vellamor
