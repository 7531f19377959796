// TransactionsFilter: what the transactions list shows — the search text, the category,
// account and tag to filter by, and the two flags of the list's mode. The app has one,
// shared(), for its whole life; the transactions screen follows it, its filter bar edits it,
// and other screens write a field of it before they switch to the transactions screen so
// that the list opens already filtered. It is never stored: a new launch starts empty.
//
// The category, account and tag are ids; the empty text means "not set" (an empty id names
// nothing). Ids are not checked against the workspace: one that names nothing matches
// nothing.
//
// Every setter notifies only when the value changes. Main thread only.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include <functional>

class QQmlEngine;
class QJSEngine;

namespace vellamor {

class TransactionsFilter final : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

  // The search text exactly as typed.
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged FINAL)
  Q_PROPERTY(QString categoryID READ categoryID WRITE setCategoryID NOTIFY categoryIDChanged FINAL)
  Q_PROPERTY(QString accountID READ accountID WRITE setAccountID NOTIFY accountIDChanged FINAL)
  Q_PROPERTY(QString tag READ tag WRITE setTag NOTIFY tagChanged FINAL)
  Q_PROPERTY(bool unreviewedOnly READ unreviewedOnly WRITE setUnreviewedOnly NOTIFY
                 unreviewedOnlyChanged FINAL)
  Q_PROPERTY(bool suggestedOnly READ suggestedOnly WRITE setSuggestedOnly NOTIFY
                 suggestedOnlyChanged FINAL)
  // Read from and written to the two flags; suggestions wins when both are set.
  Q_PROPERTY(Mode mode READ mode WRITE setMode NOTIFY modeChanged FINAL)
  // A search text (even of spaces), a category, an account or a tag is set; the mode does
  // not count.
  Q_PROPERTY(bool isFiltering READ isFiltering NOTIFY isFilteringChanged FINAL)

 public:
  enum class Mode { All, Review, Suggestions };
  Q_ENUM(Mode)

  // A filter of its own (tests); the app uses shared(). Not default-constructible on
  // purpose: Qt 6.4 would build the QML singleton with a default constructor instead of
  // create(), a second filter apart from the shared one.
  explicit TransactionsFilter(QObject* parent);

  // The app's filter, created on first use.
  static TransactionsFilter& shared();
  // Hands QML the shared filter (which C++ keeps owning).
  static TransactionsFilter* create(QQmlEngine*, QJSEngine*);

  QString text() const { return text_; }
  void setText(const QString& text);
  QString categoryID() const { return categoryID_; }
  void setCategoryID(const QString& id);
  QString accountID() const { return accountID_; }
  void setAccountID(const QString& id);
  QString tag() const { return tag_; }
  void setTag(const QString& tag);
  bool unreviewedOnly() const { return unreviewedOnly_; }
  void setUnreviewedOnly(bool on);
  bool suggestedOnly() const { return suggestedOnly_; }
  void setSuggestedOnly(bool on);

  Mode mode() const;
  // Writes unreviewedOnly, then suggestedOnly.
  void setMode(Mode mode);
  bool isFiltering() const;

  // The filter bar's "Clear all": text, category, account and tag, in that order; the mode
  // stays.
  Q_INVOKABLE void clearAll();
  // The empty list's "Clear filters": the same, then the mode becomes All.
  Q_INVOKABLE void clearFilters();

 signals:
  void textChanged();
  void categoryIDChanged();
  void accountIDChanged();
  void tagChanged();
  void unreviewedOnlyChanged();
  void suggestedOnlyChanged();
  void modeChanged();
  void isFilteringChanged();
  // Any of the six fields changed; once for all the writes of setMode, clearAll and
  // clearFilters.
  void changed();

 private:
  // Runs `write` and emits the derived signals when they changed with it.
  template <class Write>
  void update(Write write);
  // Runs several writes and emits changed() once after them.
  void inBatch(const std::function<void()>& writes);

  QString text_;
  QString categoryID_;
  QString accountID_;
  QString tag_;
  bool unreviewedOnly_ = false;
  bool suggestedOnly_ = false;
  int batch_ = 0;
  bool batchChanged_ = false;
};

}  // namespace vellamor
