// FilterOption: one entry of a pick list (the filter pills' lists and the choice button's),
// and FilterOptionListModel: what the searchable list of such options shows — the rows that
// match the typed text, which row is the current choice, whether the Find field and the
// all-row are shown and how tall the scrolling area is.
//
// Lists of options cross into QML as a QVariantList of filterOption values. The list model
// is main-thread only; the option and its helpers are pure.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <vector>

#include "ui/models/RowListModel.h"

namespace vellamor {

class FilterOption {
  Q_GADGET
  QML_VALUE_TYPE(filterOption)

  // The value a selection stores when this option is picked.
  Q_PROPERTY(QString id MEMBER id FINAL)
  // The text in the list, shown verbatim; searched.
  Q_PROPERTY(QString title MEMBER title FINAL)
  // What a pill shows while this option is chosen; empty: the title.
  Q_PROPERTY(QString pillTitle MEMBER pillTitle FINAL)
  // A second, smaller line under the title; searched. A present detail may be empty.
  Q_PROPERTY(bool hasDetail MEMBER hasDetail FINAL)
  Q_PROPERTY(QString detail MEMBER detail FINAL)
  // Drawn before the title; empty: none.
  Q_PROPERTY(QString emoji MEMBER emoji FINAL)
  // A small dot before the title; invalid: none.
  Q_PROPERTY(QColor tint MEMBER tint FINAL)
  Q_PROPERTY(bool hasTint READ hasTint FINAL)
  // The pill's text while chosen: the pill title, else the title.
  Q_PROPERTY(QString shownTitle READ shownTitle FINAL)
  // The row's tooltip and what a chosen pill names: the detail, else the title.
  Q_PROPERTY(QString described READ described FINAL)

 public:
  FilterOption() = default;
  FilterOption(QString id, QString title) : id(std::move(id)), title(std::move(title)) {}

  QString id;
  QString title;
  QString pillTitle;
  bool hasDetail = false;
  QString detail;
  QString emoji;
  QColor tint;

  bool hasTint() const { return tint.isValid(); }
  QString shownTitle() const { return pillTitle.isEmpty() ? title : pillTitle; }
  QString described() const { return hasDetail ? detail : title; }

  // Whether the title, a space and the detail (nothing without one) contain `query`,
  // ignoring letter case but not accents.
  bool matches(const QString& query) const;

  friend bool operator==(const FilterOption&, const FilterOption&) = default;
};

// A list of options for QML, and back.
QVariantList toVariantList(const std::vector<FilterOption>& options);
std::vector<FilterOption> filterOptions(const QVariantList& list);

// The heights of the list, in points.
namespace FilterOptionListSizes {
// A row's height for sizing the area: taller when any option has a detail.
int rowHeight(const std::vector<FilterOption>& options);
// The scrolling area: room for every option's row and one point between rows, plus the
// all-row when there is one, held to 330.
int areaHeight(const std::vector<FilterOption>& options, bool hasAllRow);
// The Find field shows (and takes focus) from 9 options on.
bool showsFind(std::size_t optionCount);
}  // namespace FilterOptionListSizes

// A row of the searchable list: an option that matches and whether it is the choice.
struct FilterOptionListRow {
  FilterOption option;
  bool on = false;

  friend bool operator==(const FilterOptionListRow&, const FilterOptionListRow&) = default;
};

class FilterOptionListModel : public RowListModel<FilterOptionListRow> {
  Q_OBJECT
  QML_ELEMENT

  // filterOption values, in display order.
  Q_PROPERTY(QVariantList options READ options WRITE setOptions NOTIFY optionsChanged FINAL)
  // The text of the row that clears the choice; empty: no such row.
  Q_PROPERTY(QString allTitle READ allTitle WRITE setAllTitle NOTIFY allTitleChanged FINAL)
  // The chosen id; empty when nothing is chosen.
  Q_PROPERTY(QString selection READ selection WRITE setSelection NOTIFY selectionChanged FINAL)
  // The text typed in the Find field.
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged FINAL)

  Q_PROPERTY(bool showsFind READ showsFind NOTIFY optionsChanged FINAL)
  Q_PROPERTY(int rowHeight READ rowHeight NOTIFY optionsChanged FINAL)
  Q_PROPERTY(int areaHeight READ areaHeight NOTIFY areaHeightChanged FINAL)
  // The all-row shows while there is one and nothing is typed.
  Q_PROPERTY(bool showsAllRow READ showsAllRow NOTIFY showsAllRowChanged FINAL)
  Q_PROPERTY(bool allRowOn READ allRowOn NOTIFY selectionChanged FINAL)
  Q_PROPERTY(bool nothingMatches READ nothingMatches NOTIFY rowsChanged FINAL)

 public:
  // In the order of the roles.
  enum Role { OptionRole = Qt::UserRole + 1, IdRole, OnRole };

  explicit FilterOptionListModel(QObject* parent = nullptr);

  QVariantList options() const { return toVariantList(options_); }
  void setOptions(const QVariantList& options);
  void setOptions(std::vector<FilterOption> options);
  QString allTitle() const { return allTitle_; }
  void setAllTitle(const QString& title);
  QString selection() const { return selection_; }
  void setSelection(const QString& selection);
  QString query() const { return query_; }
  void setQuery(const QString& query);

  bool showsFind() const { return FilterOptionListSizes::showsFind(options_.size()); }
  int rowHeight() const { return FilterOptionListSizes::rowHeight(options_); }
  int areaHeight() const {
    return FilterOptionListSizes::areaHeight(options_, !allTitle_.isEmpty());
  }
  bool showsAllRow() const { return !allTitle_.isEmpty() && query_.isEmpty(); }
  bool allRowOn() const { return selection_.isEmpty(); }
  bool nothingMatches() const { return rows().empty(); }

  // The ids of the rows shown, in order.
  QStringList shownIDs() const;
  // Return in the Find field: the id of the first row shown, or undefined when none is.
  Q_INVOKABLE QVariant submission() const;

 signals:
  void optionsChanged();
  void allTitleChanged();
  void selectionChanged();
  void queryChanged();
  void areaHeightChanged();
  void showsAllRowChanged();
  void rowsChanged();

 private:
  // Shows the options that match the query, the chosen one on.
  void showRows();

  std::vector<FilterOption> options_;
  QString allTitle_;
  QString selection_;
  QString query_;
};

}  // namespace vellamor
