// ChoiceButtonModel: what the compact picker shows for a list of choices and a current
// value, and how a pick in its popover list becomes a value again. Inside the list the
// choices are named by their position ("0", "1", …), never by their value, so any value
// type works: category ids, account kinds.
//
// A choice is any object with `value`, `title` and an optional `emoji` (a JS object, or a
// gadget such as categoryChoice). Values compare as QVariant does (numbers numerically).
//
// Main thread only.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

namespace vellamor {

class ChoiceButtonModel : public QObject {
  Q_OBJECT
  QML_ELEMENT

  Q_PROPERTY(QVariantList options READ options WRITE setOptions NOTIFY optionsChanged FINAL)
  Q_PROPERTY(QVariant selection READ selection WRITE setSelection NOTIFY selectionChanged FINAL)

  // The position of the first choice whose value equals the selection; −1 for none.
  Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentChanged FINAL)
  // Its title, or "Choose" when there is none.
  Q_PROPERTY(QString title READ title NOTIFY currentChanged FINAL)
  // Its emoji; empty when it has none or there is no current choice.
  Q_PROPERTY(QString emoji READ emoji NOTIFY currentChanged FINAL)
  // The choices as the popover list shows them (filterOption values, ids by position).
  Q_PROPERTY(QVariantList listOptions READ listOptions NOTIFY optionsChanged FINAL)
  // The list's selection: the current position as text; empty for none.
  Q_PROPERTY(QString listSelection READ listSelection NOTIFY currentChanged FINAL)

 public:
  explicit ChoiceButtonModel(QObject* parent = nullptr);

  QVariantList options() const { return options_; }
  void setOptions(const QVariantList& options);
  QVariant selection() const { return selection_; }
  void setSelection(const QVariant& selection);

  int currentIndex() const { return current_; }
  QString title() const;
  QString emoji() const;
  QVariantList listOptions() const;
  QString listSelection() const { return current_ < 0 ? QString() : QString::number(current_); }

  // The value a list id names: a whole decimal number (an optional sign, then digits)
  // within the choices' positions; nothing otherwise.
  std::optional<QVariant> valueFor(const QString& listID) const;
  // A pick in the list: emits chosen(value) when the id names a choice, also when it is
  // the current one; returns whether it did.
  Q_INVOKABLE bool choose(const QString& listID);

  // One field of a choice object; invalid when it has none.
  static QVariant field(const QVariant& choice, const char* name);

 signals:
  void optionsChanged();
  void selectionChanged();
  void currentChanged();
  void chosen(const QVariant& value);

 private:
  void updateCurrent();

  QVariantList options_;
  QVariant selection_;
  int current_ = -1;
};

}  // namespace vellamor
