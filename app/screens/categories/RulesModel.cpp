/*
 * Rule edits go out as workspace writes through the app model, and what the column shows is
 * rebuilt from the ledger. A refresh redoes the preview at once and starts a background job for
 * the rule rows, whose result replaces the list. The form setters keep the typed values; those
 * that affect matching rebuild the preview, and the hand-filed ids found there are what adding a
 * rule can file under its category. Both bulk paths end in save(), which holds saving_ until its
 * completion callback, and its callers turn a second run away meanwhile.
 */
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

// With 6 matches the preview lists 4 and the text after them counts the other 2.
constexpr std::size_t shownMatches = 4;
constexpr std::size_t namesInHelp = 5;

QString curlyQuoted(const std::string& text) {
  return QStringLiteral("\u201C") + QString::fromStdString(text) + QStringLiteral("\u201D");
}

// The rule the form describes, as the preview and "Add rule" use it.
Rule formRule(const std::string& matchText, const std::string& category) {
  // The id is new on each call, so the preview's rule is a throwaway and addRule() makes its own.
  // The category is set even when its text is empty, which lets addRule() dereference
  // setCategoryID without a check. Rename and reviewed are left to addRule().
  Rule rule;
  rule.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
  rule.matchText = matchText;
  rule.setCategoryID = category;
  rule.enabled = true;
  return rule;
}

}  // namespace

RulesModel::RulesModel(QObject* parent) : RulesModel(AppModel::shared(), parent) {}

RulesModel::RulesModel(AppModel* appModel, QObject* parent)
    : PageModel(parent, Computes::offMain),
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
          [](const PreviewLine& l) { return l.id; })),
      jobs_(this) {
  // Comes last, once both lists and the job runner exist, because refresh() uses all three.
  setAppModel(appModel);
}

RulesModel::~RulesModel() = default;

void RulesModel::refresh() {
  rebuildPreview();
  emit optionsChanged();
  const std::shared_ptr<const Ledger> ledger = readLedger();
  // Without a ledger the rows already shown stay, and the page is not marked ready.
  if (!ledger) return;
  // The job shares ownership of the ledger, so that snapshot stays alive until the rows are done,
  // and it touches no member. Only the second function, which takes the finished rows, uses this
  // object.
  jobs_.start([ledger] { return ruleRowsOf(*ledger); },
              [this](std::vector<RuleRow> rows) {
                rules_->setRows(std::move(rows));
                setReady();
              });
}

QVariantList RulesModel::categoryOptions() const {
  return appModel() ? optionList(categoryOptionGroups(appModel()->ledger().workspace()))
                    : QVariantList();
}

// Parts are collected first and joined last, so an absent one leaves no stray comma: a rule that
// only files under Dining and marks as reviewed gives "→ Dining, reviewed".
QString RulesModel::ruleSummary(const Rule& rule, const Workspace& workspace) {
  QStringList parts;
  if (rule.setCategoryID) {
    const Category* category = workspace.category(*rule.setCategoryID);
    // A category id the workspace does not know is shown as it stands.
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

QString RulesModel::saveProgress() const {
  // Empty for a run that fits in one batch, and so also for a rule saved without hand-filed
  // entries, where the total is 0.
  if (!saving_ || saveTotal_ <= categoryBatch) return {};
  return QString::number(saveWritten_) + QStringLiteral(" of ") + QString::number(saveTotal_) +
         QStringLiteral(" saved");
}

QString RulesModel::overrideText() const {
  return QStringLiteral("Also change the ") + QString::number(handFiled_.size()) +
         QStringLiteral(" you filed by hand");
}

std::vector<RulesModel::RuleRow> RulesModel::ruleRowsOf(const Ledger& ledger) {
  std::vector<RuleRow> rows;
  std::unordered_map<std::string, std::size_t> applied;
  for (const LedgerEntry& entry : ledger.entries()) {
    // Counted in one pass over the entries, so the loop below needs a lookup per rule instead of
    // another scan. An entry counts for the rule whose id it carries, not for others whose text it
    // would also match.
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
    // The search for hand-filed entries is made only for an enabled rule that sets a category.
    // Other rules keep showApply false and both apply texts empty.
    if (rule.enabled && rule.setCategoryID) {
      const RuleMatches found = entriesMatchingRule(ledger, rule);
      if (!found.handFiled.empty()) {
        row.showApply = true;
        row.applyText = QStringLiteral("Also apply to ") + QString::number(found.handFiled.size()) +
                        QStringLiteral(" you filed by hand");
        // With 7 hand-filed entries the text above says 7, while the help lists the first 5 names.
        QStringList names;
        for (std::size_t i = 0; i < found.handFiled.size() && i < namesInHelp; ++i) {
          names.append(QString::fromStdString(found.handFiled[i]->name));
        }
        row.applyHelp = names.join(QStringLiteral(", "));
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

void RulesModel::rebuildPreview() {
  const std::string text = CategoriesModel::trimmedSpaces(ruleText_).toStdString();
  std::vector<PreviewLine> lines;
  std::vector<std::string> handFiled;
  QString count;
  QString more;
  // Blank text gives no preview at all. Text that matches nothing does give one, reading "Matches
  // 0 existing transactions" without lines.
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
  // Set before the signal, because hasPreviewBox() reads these rows and is notified through
  // previewChanged. When the rows go from none to some, or back, the count text changes too, so
  // the comparison below catches it.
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

// Matches the stored rule against the current ledger, so the ids are those of this moment and not
// of the rows last computed. An unknown rule id gives an empty list.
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
  // Listeners to formChanged still see the preview of the old text; previewChanged follows if the
  // new one differs.
  emit formChanged();
  rebuildPreview();
}

void RulesModel::setRuleCategory(const QString& id) {
  if (id == ruleCategory_) return;
  ruleCategory_ = id;
  emit formChanged();
  rebuildPreview();
}

// The rename, like the two switches below, has no part in matching, so the preview is left alone.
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
  // The id and the switch are copied into the function, because the write happens off the main
  // thread and can outlast this call. An id that is no longer in the workspace changes nothing.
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

// Needs an app model and no run in progress; both callers check this first. `ids` may be empty, as
// when addRule() has only the rule itself to store.
void RulesModel::save(const std::vector<std::string>& ids, const std::string& categoryID,
                      std::function<void(WorkspaceStore&)> alsoWrite) {
  std::vector<std::pair<std::string, std::string>> categories;
  categories.reserve(ids.size());
  for (const std::string& id : ids) categories.emplace_back(id, categoryID);
  // Set before setCategories() is called, so that its callbacks find this run's totals and not
  // those of the run before.
  saving_ = true;
  saveTotal_ = categories.size();
  saveWritten_ = 0;
  emit savingChanged();
  // The callbacks can arrive after this object is destroyed; the guarded pointer is null then and
  // they do nothing.
  QPointer<RulesModel> self(this);
  setCategories(
      *appModel(), std::move(categories),
      [self] {
        if (!self) return;
        self->saving_ = false;
        emit self->savingChanged();
      },
      [self](std::size_t written) {
        if (!self) return;
        self->saveWritten_ = written;
        emit self->savingChanged();
      },
      std::move(alsoWrite));
}

void RulesModel::applyRuleToHandFiled(const QString& ruleID) {
  if (!appModel() || saving_) return;
  for (const Rule& rule : appModel()->ledger().workspace().rules) {
    // A rule without a category has nothing to file under, so it is passed over and nothing is
    // written.
    if (rule.id == ruleID.toStdString() && rule.setCategoryID) {
      save(handFiledOf(rule.id), *rule.setCategoryID);
      return;
    }
  }
}

void RulesModel::addRule() {
  const std::string text = CategoriesModel::trimmedSpaces(ruleText_).toStdString();
  if (text.empty() || !appModel() || saving_) return;
  Rule rule = formRule(text, ruleCategory_.toStdString());
  // A rename of nothing but blanks would rename every match to blanks.
  if (!ruleRename_.trimmed().isEmpty()) rule.rename = ruleRename_.toStdString();
  rule.markReviewed = ruleReviewed_;
  std::vector<std::string> handFiled;
  // The preview is rebuilt on a change of text or category and on a refresh, so handFiled_ belongs
  // to the rule being added. With the toggle off the list stays empty and only the rule is
  // written.
  if (hasPreview_ && ruleOverridesEdits_) handFiled = handFiled_;
  // Copied before the rule moves into the lambda: save() takes the id by reference and would
  // otherwise read a moved-from string.
  const std::string category = *rule.setCategoryID;
  save(handFiled, category, [rule = std::move(rule)](WorkspaceStore& store) {
    store.update(
        [&](Workspace& workspace) { workspace.rules.insert(workspace.rules.begin(), rule); });
  });
  // Reset only after save() has taken the values. Clearing the text also clears the preview; the
  // chosen category stays for the next rule.
  setRuleText(QString());
  setRuleRename(QString());
  setRuleReviewed(false);
  setRuleOverridesEdits(false);
}

}  // namespace vellamor
