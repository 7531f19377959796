/*
 * Switches a page from one app model to another: setAppModel() drops the old connections, has
 * follow() make new ones, then announces the change and refreshes the page, which reads ledger and
 * time through the helpers below.
 */
#include "app/shell/PageModel.h"

#include "app/shell/AppModel.h"
#include "kit/base/DayKey.h"

namespace vellamor {

PageModel::PageModel(QObject* parent, Computes computes)
    : QObject(parent), ready_(computes == Computes::here) {}

PageModel::~PageModel() = default;

void PageModel::setAppModel(AppModel* model) {
  // appModel_ starts out null, so following_ tells a first call with null, which must still
  // refresh, from a repeated one.
  if (following_ && appModel_ == model) return;
  for (const QMetaObject::Connection& connection : followed_) disconnect(connection);
  followed_.clear();
  appModel_ = model;
  following_ = true;
  if (model) follow(*model);
  emit appModelChanged();
  refresh();
}

void PageModel::follow(AppModel& model) { refreshOn(&model, &AppModel::ledgerChanged); }

void PageModel::setReady() {
  if (ready_) return;
  ready_ = true;
  emit readyChanged();
}

std::shared_ptr<const Ledger> PageModel::readLedger() const {
  if (!appModel_ || !appModel_->ledgerRead()) return nullptr;
  return appModel_->ledgerHandle();
}

Timestamp PageModel::now() const { return appModel_ ? appModel_->now() : Clock().now(); }

std::string PageModel::today() const { return DayKey::from(now()); }

std::string PageModel::currentMonth() const { return MonthKey::of(today()); }

}  // namespace vellamor
