// PageModel: the base of a screen's view model that shows what the app model holds. It keeps
// the app model the page follows (the live one unless a test sets its own), refreshes the
// page whenever that model's ledger changes (and on whatever else follow() adds), and says
// when the page has shown its first result (`ready`: at once for a page computed on the main
// thread, once the first result came back for one computed off it).
//
// A derived model calls setAppModel() at the end of its constructor (the base cannot call
// refresh() before the derived part exists) and implements refresh(). Main thread only.
// Derive as `public vellamor::PageModel`: Qt 6.4's type registrar finds a base from another
// QML module only by its qualified name, and qmllint then knows the page's `ready`.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kit/base/Clock.h"
#include "kit/base/Timestamp.h"

namespace vellamor {

class AppModel;
class Ledger;

class PageModel : public QObject {
  Q_OBJECT
  QML_ANONYMOUS

  // The app model to follow; the live one unless set.
  Q_PROPERTY(
      vellamor::AppModel* appModel READ appModel WRITE setAppModel NOTIFY appModelChanged FINAL)
  // The page has shown what it computed at least once.
  Q_PROPERTY(bool ready READ ready NOTIFY readyChanged FINAL)

 public:
  ~PageModel() override;

  AppModel* appModel() const { return appModel_; }
  // Follows `model` (none: the page shows no workspace) and refreshes.
  void setAppModel(AppModel* model);
  bool ready() const { return ready_; }

  // Computes what the page shows again from the app model (also done on every change the
  // page follows).
  Q_INVOKABLE virtual void refresh() = 0;

 signals:
  void appModelChanged();
  void readyChanged();

 protected:
  // Where refresh() computes the page: `offMain` pages call setReady() when their first
  // result arrives.
  enum class Computes { here, offMain };
  explicit PageModel(QObject* parent, Computes computes = Computes::here);

  // Connects what the page follows on `model`; by default its ledger. An override that
  // follows more calls refreshOn() for each signal (and this base version for the ledger
  // unless it does not want it).
  virtual void follow(AppModel& model);
  // Refreshes the page whenever `sender` emits `signal`, until the app model changes.
  template <class Sender, class Signal>
  void refreshOn(const Sender* sender, Signal signal) {
    followOn(sender, signal, [this] { refresh(); });
  }
  // Calls `slot` whenever `sender` emits `signal`, until the app model changes.
  template <class Sender, class Signal, class Slot>
  void followOn(const Sender* sender, Signal signal, Slot slot) {
    followed_.push_back(connect(sender, signal, this, std::move(slot)));
  }

  // Marks the page ready; notifies the first time only.
  void setReady();

  // The app model's ledger once the workspace is read; none before (a new workspace's
  // ledger stands in until then, with nothing to show) and without an app model.
  std::shared_ptr<const Ledger> readLedger() const;

  // One reading of the app model's clock (the system's without an app model), the local day
  // it falls on, and that day's month.
  Timestamp now() const;
  std::string today() const;
  std::string currentMonth() const;

 private:
  QPointer<AppModel> appModel_;
  bool following_ = false;
  std::vector<QMetaObject::Connection> followed_;
  bool ready_ = false;
};

}  // namespace vellamor
