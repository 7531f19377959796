// TransactionFilterBarModel: what the band above the transactions list offers — the
// category, account and tag options of its pills, whether the tag pill and "Clear all"
// show, the modes of its picker — and which arrangement of its controls fits the width it
// is given. It reads the filter and the ledger; the bar writes the filter itself.
//
// Main thread only.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QVariantList>

#include <memory>

#include "app/shell/AppModel.h"
#include "app/shell/TransactionsFilter.h"
#include "ui/theme/VellamorPalette.h"

namespace vellamor {

class Ledger;

// One segment of the mode picker.
class ModeOption {
  Q_GADGET
  QML_VALUE_TYPE(modeOption)

  Q_PROPERTY(int value MEMBER value FINAL)  // a TransactionsFilter::Mode
  Q_PROPERTY(QString title MEMBER title FINAL)

 public:
  int value = 0;
  QString title;

  friend bool operator==(const ModeOption&, const ModeOption&) = default;
};

class TransactionFilterBarModel : public QObject {
  Q_OBJECT
  QML_ELEMENT

  Q_PROPERTY(
      vellamor::AppModel* appModel READ appModel WRITE setAppModel NOTIFY appModelChanged FINAL)
  Q_PROPERTY(vellamor::TransactionsFilter* filter READ filter WRITE setFilter NOTIFY
                 filterObjectChanged FINAL)
  // The palette the account dots are drawn in.
  Q_PROPERTY(
      vellamor::VellamorPalette palette READ palette WRITE setPalette NOTIFY paletteChanged FINAL)
  // Category suggestions exist.
  Q_PROPERTY(bool hasSuggestions READ hasSuggestions WRITE setHasSuggestions NOTIFY
                 hasSuggestionsChanged FINAL)

  Q_PROPERTY(QVariantList categoryOptions READ categoryOptions NOTIFY optionsChanged FINAL)
  Q_PROPERTY(QVariantList accountOptions READ accountOptions NOTIFY optionsChanged FINAL)
  Q_PROPERTY(QVariantList tagOptions READ tagOptions NOTIFY optionsChanged FINAL)
  // Some entry carries a tag, or a tag filter is set.
  Q_PROPERTY(bool showsTagPill READ showsTagPill NOTIFY showsTagPillChanged FINAL)
  // "All", "To review" and, while suggestions exist or the mode is chosen, "Suggestions".
  Q_PROPERTY(QVariantList modeOptions READ modeOptions NOTIFY modeOptionsChanged FINAL)

 public:
  // How the search field, the mode picker and the Export button are laid out.
  enum class Arrangement {
    OneLine,          // all three on one line
    StackedTitled,    // the search field above the picker and the titled button
    StackedIcon,      // the same with the button as its icon alone
    StackedTwoLines,  // the search field, the picker, the titled button, each on a line
  };
  Q_ENUM(Arrangement)

  explicit TransactionFilterBarModel(QObject* parent = nullptr);

  AppModel* appModel() const { return appModel_; }
  void setAppModel(AppModel* model);
  TransactionsFilter* filter() const { return filter_; }
  void setFilter(TransactionsFilter* filter);
  VellamorPalette palette() const { return palette_; }
  void setPalette(const VellamorPalette& palette);
  bool hasSuggestions() const { return hasSuggestions_; }
  void setHasSuggestions(bool has);

  QVariantList categoryOptions() const { return categoryOptions_; }
  QVariantList accountOptions() const { return accountOptions_; }
  QVariantList tagOptions() const { return tagOptions_; }
  bool showsTagPill() const;
  QVariantList modeOptions() const;

  // The first arrangement whose ideal width fits `offered`, given the ideal widths of the
  // picker and of the button with and without its title; the search field asks for
  // `searchMinimum`; neighbours stand 8 apart, and the flexible gap before the button is
  // at least 8 more.
  Q_INVOKABLE static vellamor::TransactionFilterBarModel::Arrangement arrangement(
      qreal offered, qreal searchMinimum, qreal picker, qreal titledExport, qreal iconExport);

 signals:
  void appModelChanged();
  void filterObjectChanged();
  void paletteChanged();
  void hasSuggestionsChanged();
  void optionsChanged();
  void showsTagPillChanged();
  void modeOptionsChanged();

 private:
  void follow();
  void rebuild();
  void filterChanged();

  QPointer<AppModel> appModel_;
  QPointer<TransactionsFilter> filter_;
  QList<QMetaObject::Connection> connections_;
  VellamorPalette palette_;
  bool hasSuggestions_ = false;
  std::shared_ptr<const Ledger> ledger_;
  QVariantList categoryOptions_;
  QVariantList accountOptions_;
  QVariantList tagOptions_;
  bool hasTags_ = false;
  bool showedTagPill_ = false;
  QVariantList shownModes_;
};

}  // namespace vellamor
