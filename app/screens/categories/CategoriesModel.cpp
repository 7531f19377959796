/*
 * Presents the workspace as one flat list, each group's header followed by its categories with
 * their month totals, and carries out the page's edits. refresh() is the only place where rows are
 * built, always in full from the ledger. The edits copy their arguments into a function for
 * updateWorkspace() and leave the rows alone, so a change shows once refresh() runs again. Form
 * fields live in the model and are cleared after an add.
 */
#include "app/screens/categories/CategoriesModel.h"

#include <QUuid>

#include "app/screens/common/TypedAmount.h"
#include "app/shell/TransactionsFilter.h"
#include "kit/base/DayKey.h"
#include "kit/ledger/Budgets.h"
#include "kit/model/Defaults.h"
#include "ui/components/CategoryOptions.h"

namespace vellamor {

namespace {

std::string newID() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(); }

bool hasGroup(const Workspace& workspace, const std::string& id) {
  for (const CategoryGroup& group : workspace.groups) {
    if (group.id == id) return true;
  }
  return false;
}

// Where a new category goes: the chosen group while it exists, else the first group.
std::string groupForNewCategory(const Workspace& workspace, const std::string& chosen) {
  // The empty list is ruled out before front() is read; in that case the chosen id comes back
  // unchanged.
  if (hasGroup(workspace, chosen) || workspace.groups.empty()) return chosen;
  return workspace.groups.front().id;
}

}  // namespace

CategoriesModel::CategoriesModel(QObject* parent) : CategoriesModel(AppModel::shared(), parent) {}

// The last function gives each row its key. The prefix keeps a group and a category with the same
// id apart: "travel" becomes "g:travel" for one and "c:travel" for the other.
CategoriesModel::CategoriesModel(AppModel* appModel, QObject* parent)
    : PageModel(parent),
      rows_(std::make_unique<RowListModel<Row>>(
          std::vector<RowListModel<Row>::Role>{
              {"kind", [](const Row& r) { return QVariant::fromValue(r.kind); }},
              {"rowID", [](const Row& r) { return QVariant(QString::fromStdString(r.id)); }},
              {"name", [](const Row& r) { return QVariant(r.name); }},
              {"total", [](const Row& r) { return QVariant(r.total); }},
              {"emoji", [](const Row& r) { return QVariant(r.emoji); }},
              {"kindLabel", [](const Row& r) { return QVariant(r.kindLabel); }},
              {"colorIndex", [](const Row& r) { return QVariant(r.colorIndex); }},
          },
          [](const Row& r) { return (r.kind == RowKind::Group ? "g:" : "c:") + r.id; })) {
  setAppModel(appModel);
}

// Defined here rather than inline because rows_ is a unique_ptr, and deleting its list needs the
// complete type.
CategoriesModel::~CategoriesModel() = default;

// Trims spaces and tabs only, so a line break at either end stays, unlike with QString::trimmed().
// For " \tFood " start stops at 2 and end at 6, which leaves the four letters. A text of blanks
// alone brings start up to end and gives an empty string.
QString CategoriesModel::trimmedSpaces(const QString& text) {
  qsizetype start = 0;
  qsizetype end = text.size();
  const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
  while (start < end && blank(text[start])) ++start;
  while (end > start && blank(text[end - 1])) --end;
  return text.mid(start, end - start);
}

std::map<std::string, Decimal> CategoriesModel::monthTotals(const Ledger& ledger,
                                                            const std::string& month) {
  std::map<std::string, Decimal> totals;
  for (const Category& category : ledger.workspace().categories) {
    // Once an id has a total, a later category with the same id neither replaces it nor adds to
    // it.
    if (totals.contains(category.id)) continue;
    const Decimal out = spent(ledger, category.id, month);
    // Income is stored with its sign turned, so −3000 from spent() reads as 3000, and it gets an
    // entry even at zero. The other kinds get one only above zero: a month with 20 more back than
    // out leaves no entry.
    if (category.kind == CategoryKind::income) {
      totals.emplace(category.id, -out);
    } else if (out > 0) {
      totals.emplace(category.id, out);
    }
  }
  return totals;
}

QString CategoriesModel::subtitle(const Workspace& workspace) {
  return QString::number(workspace.categories.size()) + QStringLiteral(" categories in ") +
         QString::number(workspace.groups.size()) + QStringLiteral(" groups \u00B7 ") +
         QString::number(workspace.rules.size()) + QStringLiteral(" rules");
}

void CategoriesModel::refresh() {
  std::vector<Row> rows;
  QString subtitle;
  if (appModel()) {
    const Ledger& ledger = appModel()->ledger();
    const Workspace& workspace = ledger.workspace();
    subtitle = CategoriesModel::subtitle(workspace);
    // Runs once, at the first refresh that has an app model. Later refreshes must not move the
    // form's group, which the user may have chosen by then.
    if (!groupChecked_) {
      // The form starts in "lifestyle" while such a group exists.
      groupChecked_ = true;
      const std::string start = groupForNewCategory(workspace, newCategoryGroup_.toStdString());
      setNewCategoryGroup(QString::fromStdString(start));
    }
    const std::map<std::string, Decimal> totals = monthTotals(ledger, currentMonth());
    // Categories that monthTotals() left out count as zero here, both in their row and in the
    // group's sum.
    const auto totalOf = [&](const std::string& id) {
      const auto found = totals.find(id);
      return found != totals.end() ? found->second : Decimal();
    };
    // Both loops keep the workspace's own order. A group without categories still gets its header,
    // with a total of zero.
    for (const CategoryGroup& group : workspace.groups) {
      Row header;
      header.kind = RowKind::Group;
      header.id = group.id;
      header.name = QString::fromStdString(group.name);
      Decimal sum;
      // Members are held back because the header has to stand before them, while its total is
      // known only after the last one has been added.
      std::vector<Row> members;
      for (const Category& category : workspace.categories) {
        if (category.groupID != group.id) continue;
        Row row;
        row.kind = RowKind::Category;
        row.id = category.id;
        row.name = QString::fromStdString(category.name);
        const Decimal total = totalOf(category.id);
        sum += total;
        row.total = decimalText(total);
        row.emoji = QString::fromStdString(category.icon());
        // Expense is the ordinary case and carries no label. Other kinds show their raw value with
        // a capital first letter, so "income" would read "Income".
        if (category.kind != CategoryKind::expense) {
          QString label = QString::fromUtf8(rawValue(category.kind).data());
          label[0] = label[0].toUpper();
          row.kindLabel = label;
        }
        row.colorIndex = static_cast<int>(category.colorIndex);
        members.push_back(std::move(row));
      }
      header.total = decimalText(sum);
      rows.push_back(std::move(header));
      for (Row& member : members) rows.push_back(std::move(member));
    }
  }
  // Also reached without an app model; the list and the subtitle then become empty instead of
  // keeping old content.
  rows_->setRows(std::move(rows));
  if (subtitle != subtitle_) {
    subtitle_ = subtitle;
    emit subtitleChanged();
  }
}

void CategoriesModel::setNewCategory(const QString& text) {
  if (text == newCategory_) return;
  newCategory_ = text;
  emit formChanged();
}

// Used by the form and by the first refresh() alike; an unchanged id sends no signal. formChanged
// is shared by the three form fields.
void CategoriesModel::setNewCategoryGroup(const QString& id) {
  if (id == newCategoryGroup_) return;
  newCategoryGroup_ = id;
  emit formChanged();
}

void CategoriesModel::setNewGroup(const QString& text) {
  if (text == newGroup_) return;
  newGroup_ = text;
  emit formChanged();
}

QVariantList CategoriesModel::groupOptions() const {
  // Built from the current workspace at each call, so no copy of the groups has to be kept up to
  // date.
  return appModel() ? optionList(vellamor::groupOptions(appModel()->ledger().workspace()))
                    : QVariantList();
}

QStringList CategoriesModel::emojiChoices() const {
  QStringList choices;
  for (const std::string& emoji : Defaults::emojiChoices()) {
    choices.append(QString::fromStdString(emoji));
  }
  return choices;
}

void CategoriesModel::addCategory() {
  const QString name = trimmedSpaces(newCategory_);
  // A blank name ends the call before the field is cleared, so the typed text stays.
  if (name.isEmpty() || !appModel()) return;
  appModel()->updateWorkspace(
      [name = name.toStdString(), chosen = newCategoryGroup_.toStdString()](Workspace& workspace) {
        Category category;
        category.id = newID();
        category.name = name;
        category.symbol = "tag";
        // Decided inside the update, against the workspace being edited, because the chosen group
        // may have gone since the form was filled in.
        category.groupID = groupForNewCategory(workspace, chosen);
        // Taken before the new category is added, so the colours run through 0 to 5 in turn: with
        // 13 categories present the next one gets 13 % 6 = 1. The range is the one setColor()
        // accepts.
        category.colorIndex = static_cast<std::int64_t>(workspace.categories.size() % 6);
        category.kind = CategoryKind::expense;
        workspace.categories.push_back(std::move(category));
      });
  // Only the name is cleared. The group stays selected, so several categories can be added to it
  // in a row.
  setNewCategory(QString());
}

void CategoriesModel::addGroup() {
  const QString name = trimmedSpaces(newGroup_);
  if (name.isEmpty() || !appModel()) return;
  appModel()->updateWorkspace([name = name.toStdString()](Workspace& workspace) {
    // The fields are filled by position, id first and name second. The group goes to the end, so
    // it is listed last.
    workspace.groups.push_back(CategoryGroup{newID(), name});
  });
  setNewGroup(QString());
}

void CategoriesModel::moveToGroup(const QString& categoryID, const QString& groupID) {
  if (!appModel()) return;
  appModel()->updateWorkspace(
      [id = categoryID.toStdString(), group = groupID.toStdString()](Workspace& workspace) {
        // Stops at the first category with this id; an unknown id leaves the workspace as it was.
        for (Category& category : workspace.categories) {
          if (category.id != id) continue;
          category.groupID = group;
          return;
        }
      });
}

void CategoriesModel::setColor(const QString& categoryID, int index) {
  // An index outside the six colours is dropped here, before any update of the workspace begins.
  if (!appModel() || index < 0 || index > 5) return;
  appModel()->updateWorkspace([id = categoryID.toStdString(), index](Workspace& workspace) {
    for (Category& category : workspace.categories) {
      if (category.id != id) continue;
      category.colorIndex = index;
      return;
    }
  });
}

void CategoriesModel::chooseEmoji(const QString& categoryID, const QString& emoji) {
  if (!appModel()) return;
  appModel()->updateWorkspace(
      [id = categoryID.toStdString(), emoji = emoji.toStdString()](Workspace& workspace) {
        for (Category& category : workspace.categories) {
          if (category.id != id) continue;
          // Only the emoji field is written; the category's symbol keeps its value.
          category.emoji = emoji;
          return;
        }
      });
}

void CategoriesModel::showTransactions(const QString& categoryID) {
  if (!appModel()) return;
  // The list opens already narrowed to the category; the rest of the filter stays as it was.
  TransactionsFilter::shared().setCategoryID(categoryID);
  // Switching screens comes second, so the transactions page is not selected while the former
  // category is still in the filter.
  appModel()->navigation().setSelection(Screen::Transactions);
}

}  // namespace vellamor
