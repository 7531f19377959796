/*
 * Turns choice objects of several kinds into the picker's title, emoji and popover rows, and a
 * picked row back into its value. Each read of a choice goes through field(). Both setters end in
 * updateCurrent(), which stores the position that title() and emoji() then use as an index into
 * the options. listOptions() writes positions as row ids; choose() resolves them through
 * valueFor() and only emits the value, leaving the selection for its owner to set.
 */
#include "ui/components/ChoiceButtonModel.h"

#include <QJSValue>
#include <QMetaProperty>
#include <QRegularExpression>

#include "ui/components/FilterOption.h"

namespace vellamor {

ChoiceButtonModel::ChoiceButtonModel(QObject* parent) : QObject(parent) {}

// A JS object is unwrapped to a plain variant and sent through again; a QObject pointer and a
// gadget are read through their meta-object.
QVariant ChoiceButtonModel::field(const QVariant& choice, const char* name) {
  if (choice.metaType() == QMetaType::fromType<QJSValue>()) {
    return field(choice.value<QJSValue>().toVariant(), name);
  }
  if (choice.metaType() == QMetaType::fromType<QVariantMap>()) {
    return choice.toMap().value(QString::fromLatin1(name));
  }
  if (const QMetaObject* meta = choice.metaType().metaObject()) {
    const int position = meta->indexOfProperty(name);
    if (position < 0) return {};
    if (choice.metaType().flags() & QMetaType::PointerToQObject) {
      return meta->property(position).read(choice.value<QObject*>());
    }
    return meta->property(position).readOnGadget(choice.constData());
  }
  return {};
}

void ChoiceButtonModel::setOptions(const QVariantList& options) {
  options_ = options;
  emit optionsChanged();
  updateCurrent();
}

void ChoiceButtonModel::setSelection(const QVariant& selection) {
  // Variants of different numeric types can compare equal, such as int 1 and double 1.0, so the
  // type is compared too and a change of type alone is still stored.
  if (selection == selection_ && selection.metaType() == selection_.metaType()) return;
  selection_ = selection;
  emit selectionChanged();
  updateCurrent();
}

void ChoiceButtonModel::updateCurrent() {
  int current = -1;
  for (qsizetype i = 0; i < options_.size(); ++i) {
    if (field(options_[i], "value") == selection_) {
      current = static_cast<int>(i);
      break;
    }
  }
  // The title or emoji may change with the options even when the position does not.
  current_ = current;
  emit currentChanged();
}

QString ChoiceButtonModel::title() const {
  if (current_ < 0) return QStringLiteral("Choose");
  return field(options_[current_], "title").toString();
}

QString ChoiceButtonModel::emoji() const {
  if (current_ < 0) return {};
  return field(options_[current_], "emoji").toString();
}

QVariantList ChoiceButtonModel::listOptions() const {
  std::vector<FilterOption> list;
  for (qsizetype i = 0; i < options_.size(); ++i) {
    FilterOption option(QString::number(i), field(options_[i], "title").toString());
    option.emoji = field(options_[i], "emoji").toString();
    list.push_back(std::move(option));
  }
  return toVariantList(list);
}

std::optional<QVariant> ChoiceButtonModel::valueFor(const QString& listID) const {
  static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
  // A sign passes here: "+1" names position 1, while "-1" is turned down by the range test below.
  // Digits too long for a qlonglong clear ok.
  if (!wholeNumber.match(listID).hasMatch()) return std::nullopt;
  bool ok = false;
  const qlonglong position = listID.toLongLong(&ok);
  if (!ok || position < 0 || position >= options_.size()) return std::nullopt;
  return field(options_[static_cast<qsizetype>(position)], "value");
}

bool ChoiceButtonModel::choose(const QString& listID) {
  const std::optional<QVariant> value = valueFor(listID);
  if (!value) return false;
  emit chosen(*value);
  return true;
}

}  // namespace vellamor
