#include "app/screens/categories/RulesModel.h"

#include <QUuid>

#include <unordered_map>
#include <utility>

#include "app/screens/categories/CategoriesModel.h"
#include "app/screens/common/TypedAmount.h"
#include "app/shell/StoreWrites.h"
#include "kit/base/DayKey.h"
#include "ui/components/CategoryOptions.h"

namespace vellamor {

namespace {

constexpr std::size_t shownMatches = 4;
constexpr std::size_t namesInHelp = 5;

QString curlyQuoted(const std::string& text) {
  return QStringLiteral("\u201C") + QString::fromStdString(text) + QStringLiteral("\u201D");
}

// The rule the form describes, as the preview and "Add rule" use it.
Rule formRule(const std::string& matchText, const std::string& category) {
  Rule rule;
  rule.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
  rule.matchText = matchText;
  rule.setCategoryID = category;
  rule.enabled = true;
  return rule;
}

// Files each entry under `categoryID`, in batches (a rule may take tens of thousands). A
// failure is dropped: the entries of the batches before it stay filed.
void fileUnder(WorkspaceStore& store, const std::vector<std::string>& ids,
               const std::string& categoryID) {
  std::vector<std::pair<std::string, std::string>> categories;
  categories.reserve(ids.size());
  for (const std::string& id : ids) categories.emplace_back(id, categoryID);
  writeCategories(store, categories);
}

}  // namespace

RulesModel::RulesModel(QObject* parent) : RulesModel(AppModel::shared(), parent) {}

RulesModel::RulesModel(AppModel* appModel, QObject* parent)
    : PageModel(parent),
      rules_(std::make_unique<RowListModel<RuleRow>>(
          std::vector<RowListModel<RuleRow>::Role>{
              {"ruleID", [](const RuleRow& r) { return QVariant(QString::fromStdString(r.id)); }},
              {"title", [](const RuleRow& r) { return QVariant(r.title); }},
              {"summaryLine", [](const RuleRow& r) { return QVariant(r.summaryLine); }},
              {"ruleEnabled", [](const RuleRow& r) { return QVariant(r.enabled); }},
              {"showApply", [](const RuleRow& r) { return QVariant(r.showApply); }},
              {"applyText", [](const RuleRow& r) { return QVariant(r.applyText); }},
              {"applyHelp", [](const RuleRow& r) { return QVariant(r.applyHelp); }},
          },
          [](const RuleRow& r) { return r.id; })),
      preview_(std::make_unique<RowListModel<PreviewLine>>(
          std::vector<RowListModel<PreviewLine>::Role>{
              {"name", [](const PreviewLine& l) { return QVariant(l.name); }},
              {"dayLabel", [](const PreviewLine& l) { return QVariant(l.dayLabel); }},
              {"amount", [](const PreviewLine& l) { return QVariant(l.amount); }},
          },
          [](const PreviewLine& l) { return l.id; })) {
  setAppModel(appModel);
}

RulesModel::~RulesModel() = default;

void RulesModel::refresh() {
  rebuildRules();
  rebuildPreview();
  emit optionsChanged();
}

QVariantList RulesModel::categoryOptions() const {
  return appModel() ? optionList(categoryOptionGroups(appModel()->ledger().workspace()))
                    : QVariantList();
}

QString RulesModel::ruleSummary(const Rule& rule, const Workspace& workspace) {
  QStringList parts;
  if (rule.setCategoryID) {
    const Category* category = workspace.category(*rule.setCategoryID);
    parts.append(QStringLiteral("\u2192 ") +
                 QString::fromStdString(category ? category->name : *rule.setCategoryID));
  }
  if (rule.rename) parts.append(QStringLiteral("rename ") + curlyQuoted(*rule.rename));
  if (!rule.addTags.empty()) {
    QStringList tags;
    for (const std::string& tag : rule.addTags)
      tags.append(QLatin1Char('#') + QString::fromStdString(tag));
    parts.append(tags.join(QLatin1Char(' ')));
  }
  if (rule.markReviewed) parts.append(QStringLiteral("reviewed"));
  return parts.join(QStringLiteral(", "));
}

QString RulesModel::summaryLine(const Rule& rule, const Workspace& workspace, std::size_t applied) {
  return ruleSummary(rule, workspace) + QStringLiteral(" \u00B7 ") + QString::number(applied) +
         (applied == 1 ? QStringLiteral(" match") : QStringLiteral(" matches"));
}

QString RulesModel::matchCountText(std::size_t count) {
  return QStringLiteral("Matches ") + QString::number(count) +
         (count == 1 ? QStringLiteral(" existing transaction")
                     : QStringLiteral(" existing transactions"));
}

QString RulesModel::overrideText() const {
  return QStringLiteral("Also change the ") + QString::number(handFiled_.size()) +
         QStringLiteral(" you filed by hand");
}

void RulesModel::rebuildRules() {
  std::vector<RuleRow> rows;
  if (appModel()) {
    const Ledger& ledger = appModel()->ledger();
    std::unordered_map<std::string, std::size_t> applied;
    for (const LedgerEntry& entry : ledger.entries()) {
      if (entry.ruleID) ++applied[*entry.ruleID];
    }
    for (const Rule& rule : ledger.workspace().rules) {
      RuleRow row;
      row.id = rule.id;
      row.title = QStringLiteral("Name contains ") + curlyQuoted(rule.matchText);
      const auto count = applied.find(rule.id);
      row.summaryLine =
          summaryLine(rule, ledger.workspace(), count != applied.end() ? count->second : 0);
      row.enabled = rule.enabled;
      if (rule.enabled && rule.setCategoryID) {
        const RuleMatches found = entriesMatchingRule(ledger, rule);
        if (!found.handFiled.empty()) {
          row.showApply = true;
          row.applyText = QStringLiteral("Also apply to ") +
                          QString::number(found.handFiled.size()) +
                          QStringLiteral(" you filed by hand");
          QStringList names;
          for (std::size_t i = 0; i < found.handFiled.size() && i < namesInHelp; ++i) {
            names.append(QString::fromStdString(found.handFiled[i]->name));
          }
          row.applyHelp = names.join(QStringLiteral(", "));
        }
      }
      rows.push_back(std::move(row));
    }
  }
  rules_->setRows(std::move(rows));
}

void RulesModel::rebuildPreview() {
  const std::string text = CategoriesModel::trimmedSpaces(ruleText_).toStdString();
  std::vector<PreviewLine> lines;
  std::vector<std::string> handFiled;
  QString count;
  QString more;
  const bool hasPreview = !text.empty() && appModel();
  if (hasPreview) {
    const Ledger& ledger = appModel()->ledger();
    const RuleMatches found =
        entriesMatchingRule(ledger, formRule(text, ruleCategory_.toStdString()));
    count = matchCountText(found.matches.size());
    for (std::size_t i = 0; i < found.matches.size() && i < shownMatches; ++i) {
      const LedgerEntry& entry = *found.matches[i];
      lines.push_back({entry.id(), QString::fromStdString(entry.name),
                       QString::fromStdString(DayKey::shortText(entry.transaction.day)),
                       decimalText(entry.amount())});
    }
    if (found.matches.size() > shownMatches) {
      more = QStringLiteral("and ") + QString::number(found.matches.size() - shownMatches) +
             QStringLiteral(" more");
    }
    for (const LedgerEntry* entry : found.handFiled) handFiled.push_back(entry->id());
  }
  preview_->setRows(std::move(lines));
  if (count != matchCountText_ || more != moreText_ || handFiled != handFiled_ ||
      hasPreview != hasPreview_) {
    matchCountText_ = count;
    moreText_ = more;
    handFiled_ = std::move(handFiled);
    hasPreview_ = hasPreview;
    emit previewChanged();
  }
}

std::vector<std::string> RulesModel::handFiledOf(const std::string& ruleID) const {
  std::vector<std::string> ids;
  if (!appModel()) return ids;
  const Ledger& ledger = appModel()->ledger();
  for (const Rule& rule : ledger.workspace().rules) {
    if (rule.id != ruleID) continue;
    for (const LedgerEntry* entry : entriesMatchingRule(ledger, rule).handFiled) {
      ids.push_back(entry->id());
    }
    break;
  }
  return ids;
}

void RulesModel::setRuleText(const QString& text) {
  if (text == ruleText_) return;
  ruleText_ = text;
  emit formChanged();
  rebuildPreview();
}

void RulesModel::setRuleCategory(const QString& id) {
  if (id == ruleCategory_) return;
  ruleCategory_ = id;
  emit formChanged();
  rebuildPreview();
}

void RulesModel::setRuleRename(const QString& text) {
  if (text == ruleRename_) return;
  ruleRename_ = text;
  emit formChanged();
}

void RulesModel::setRuleReviewed(bool on) {
  if (on == ruleReviewed_) return;
  ruleReviewed_ = on;
  emit formChanged();
}

void RulesModel::setRuleOverridesEdits(bool on) {
  if (on == ruleOverridesEdits_) return;
  ruleOverridesEdits_ = on;
  emit formChanged();
}

void RulesModel::setRuleEnabled(const QString& ruleID, bool on) {
  if (!appModel()) return;
  appModel()->updateWorkspace([id = ruleID.toStdString(), on](Workspace& workspace) {
    for (Rule& rule : workspace.rules) {
      if (rule.id != id) continue;
      rule.enabled = on;
      return;
    }
  });
}

void RulesModel::deleteRule(const QString& ruleID) {
  if (!appModel()) return;
  appModel()->updateWorkspace([id = ruleID.toStdString()](Workspace& workspace) {
    std::erase_if(workspace.rules, [&](const Rule& rule) { return rule.id == id; });
  });
}

void RulesModel::applyRuleToHandFiled(const QString& ruleID) {
  if (!appModel()) return;
  std::string category;
  for (const Rule& rule : appModel()->ledger().workspace().rules) {
    if (rule.id == ruleID.toStdString() && rule.setCategoryID) {
      category = *rule.setCategoryID;
      break;
    }
  }
  if (category.empty()) return;
  appModel()->writeStore([ids = handFiledOf(ruleID.toStdString()),
                          category](WorkspaceStore& store) { fileUnder(store, ids, category); });
}

void RulesModel::addRule() {
  const std::string text = CategoriesModel::trimmedSpaces(ruleText_).toStdString();
  if (text.empty() || !appModel()) return;
  Rule rule = formRule(text, ruleCategory_.toStdString());
  // A rename of nothing but blanks would rename every match to blanks.
  if (!ruleRename_.trimmed().isEmpty()) rule.rename = ruleRename_.toStdString();
  rule.markReviewed = ruleReviewed_;
  std::vector<std::string> handFiled;
  if (hasPreview_ && ruleOverridesEdits_) handFiled = handFiled_;
  appModel()->writeStore(
      [rule = std::move(rule), handFiled = std::move(handFiled)](WorkspaceStore& store) {
        fileUnder(store, handFiled, *rule.setCategoryID);
        store.update(
            [&](Workspace& workspace) { workspace.rules.insert(workspace.rules.begin(), rule); });
      });
  setRuleText(QString());
  setRuleRename(QString());
  setRuleReviewed(false);
  setRuleOverridesEdits(false);
}

}  // namespace vellamor
