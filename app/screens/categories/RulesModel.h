// RulesModel: the rules column of the "Categories & Rules" screen without its drawing: the
// stored rules in the order the ledger tries them (each with its switch, what it does and
// how many transactions it categorised), moving the transactions filed by hand into a
// rule's category, and the new-rule form with a live preview of what it would match.
//
// A new rule goes first, so it wins over every older rule. A rename that is empty after
// trimming renames nothing; otherwise it is kept exactly as typed.
//
// Store writes go through the app model (off the main thread, in call order); moving
// hand-filed transactions writes them in batches with its progress, and the column is
// `saving` until the ledger read after the write is in. The rules' rows are computed on
// Qt's thread pool whenever the ledger changes (a rule's counts scan every entry); the
// preview follows the form at once. Main thread only; properties notify only on change.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/services/LatestOnlyJobs.h"
#include "app/shell/AppModel.h"
#include "app/shell/PageModel.h"
#include "kit/ledger/RuleMatches.h"
#include "ui/models/RowListModel.h"

namespace vellamor {

class RulesModel : public vellamor::PageModel {
  Q_OBJECT
  QML_ELEMENT

  Q_PROPERTY(QAbstractListModel* rules READ rules CONSTANT FINAL)

  // The new-rule form.
  Q_PROPERTY(QString ruleText READ ruleText WRITE setRuleText NOTIFY formChanged FINAL)
  Q_PROPERTY(QString ruleCategory READ ruleCategory WRITE setRuleCategory NOTIFY formChanged FINAL)
  Q_PROPERTY(QString ruleRename READ ruleRename WRITE setRuleRename NOTIFY formChanged FINAL)
  Q_PROPERTY(bool ruleReviewed READ ruleReviewed WRITE setRuleReviewed NOTIFY formChanged FINAL)
  Q_PROPERTY(bool ruleOverridesEdits READ ruleOverridesEdits WRITE setRuleOverridesEdits NOTIFY
                 formChanged FINAL)
  Q_PROPERTY(QVariantList categoryOptions READ categoryOptions NOTIFY optionsChanged FINAL)

  // The preview: "Matches 3 existing transactions" (empty without match text), the first
  // four matches, "and 2 more", and the hand-filed toggle's text.
  Q_PROPERTY(QString matchCountText READ matchCountText NOTIFY previewChanged FINAL)
  Q_PROPERTY(QAbstractListModel* previewLines READ previewLines CONSTANT FINAL)
  Q_PROPERTY(bool hasPreviewBox READ hasPreviewBox NOTIFY previewChanged FINAL)
  Q_PROPERTY(QString moreText READ moreText NOTIFY previewChanged FINAL)
  Q_PROPERTY(bool showOverride READ showOverride NOTIFY previewChanged FINAL)
  Q_PROPERTY(QString overrideText READ overrideText NOTIFY previewChanged FINAL)

  // A rule or its hand-filed transactions being written; "2000 of 8476 saved" while a run
  // of more than one batch is.
  Q_PROPERTY(bool saving READ saving NOTIFY savingChanged FINAL)
  Q_PROPERTY(QString saveProgress READ saveProgress NOTIFY savingChanged FINAL)

 public:
  struct RuleRow {
    std::string id;
    QString title;        // Name contains “…”
    QString summaryLine;  // what it does · 3 matches
    bool enabled = false;
    bool showApply = false;
    QString applyText;  // Also apply to 2 you filed by hand
    QString applyHelp;  // the first five names
    bool operator==(const RuleRow&) const = default;
  };

  struct PreviewLine {
    std::string id;
    QString name;
    QString dayLabel;
    QString amount;  // decimal text
    bool operator==(const PreviewLine&) const = default;
  };

  explicit RulesModel(QObject* parent = nullptr);
  RulesModel(AppModel* appModel, QObject* parent);
  ~RulesModel() override;

  QAbstractListModel* rules() const { return rules_.get(); }
  const std::vector<RuleRow>& ruleRows() const { return rules_->rows(); }
  QString ruleText() const { return ruleText_; }
  void setRuleText(const QString& text);
  QString ruleCategory() const { return ruleCategory_; }
  void setRuleCategory(const QString& id);
  QString ruleRename() const { return ruleRename_; }
  void setRuleRename(const QString& text);
  bool ruleReviewed() const { return ruleReviewed_; }
  void setRuleReviewed(bool on);
  bool ruleOverridesEdits() const { return ruleOverridesEdits_; }
  void setRuleOverridesEdits(bool on);
  QVariantList categoryOptions() const;

  QString matchCountText() const { return matchCountText_; }
  QAbstractListModel* previewLines() const { return preview_.get(); }
  const std::vector<PreviewLine>& previewRows() const { return preview_->rows(); }
  bool hasPreviewBox() const { return !preview_->rows().empty(); }
  QString moreText() const { return moreText_; }
  bool showOverride() const { return !handFiled_.empty(); }
  QString overrideText() const;
  bool saving() const { return saving_; }
  QString saveProgress() const;

  Q_INVOKABLE void setRuleEnabled(const QString& ruleID, bool on);
  Q_INVOKABLE void deleteRule(const QString& ruleID);
  // Files the rule's hand-filed transactions under its category (nothing while saving).
  Q_INVOKABLE void applyRuleToHandFiled(const QString& ruleID);
  // Creates the rule of the form (nothing without match text or while saving) and resets
  // the form.
  Q_INVOKABLE void addRule();
  // Rereads the ledger (also on every ledger change).
  void refresh() override;

  // ---- The rules, pure ----

  // "→ Dining, rename “Blue Bottle”, #coffee #treats, reviewed"; empty when the rule does
  // none of these.
  static QString ruleSummary(const Rule& rule, const Workspace& workspace);
  // The summary, " · " and "1 match" or "N matches".
  static QString summaryLine(const Rule& rule, const Workspace& workspace, std::size_t applied);
  // "Matches 1 existing transaction", "Matches 0 existing transactions".
  static QString matchCountText(std::size_t count);
  // The rows of the ledger's rules, in the order they are tried.
  static std::vector<RuleRow> ruleRowsOf(const Ledger& ledger);

 signals:
  void formChanged();
  void optionsChanged();
  void previewChanged();
  void savingChanged();

 private:
  void rebuildPreview();
  // Files each entry of `ids` under `categoryID`, then runs `alsoWrite`, in one write.
  void save(const std::vector<std::string>& ids, const std::string& categoryID,
            std::function<void(WorkspaceStore&)> alsoWrite = {});
  // The ids of the entries the user filed by hand that the rule would take.
  std::vector<std::string> handFiledOf(const std::string& ruleID) const;

  std::unique_ptr<RowListModel<RuleRow>> rules_;
  std::unique_ptr<RowListModel<PreviewLine>> preview_;
  QString ruleText_;
  QString ruleCategory_ = QStringLiteral("other");
  QString ruleRename_;
  bool ruleReviewed_ = false;
  bool ruleOverridesEdits_ = false;
  QString matchCountText_;
  QString moreText_;
  // The preview's hand-filed entries (transaction ids), when there is a preview.
  std::vector<std::string> handFiled_;
  bool hasPreview_ = false;
  bool saving_ = false;
  std::size_t saveTotal_ = 0;
  std::size_t saveWritten_ = 0;
  LatestOnlyJobs<std::vector<RuleRow>> jobs_;
};

}  // namespace vellamor
