// AgentActivityModel: the rows of the Agents screen's activity list, the 100 newest changes
// of the workspace's agent log, with their time already written in the user's locale.
// Main thread only.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>

#include <vector>

#include "kit/model/AgentAction.h"

namespace vellamor {

class AgentActivityModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The Agents screen's model owns it.")

 public:
  enum Role { IdRole = Qt::UserRole + 1, TimeRole, ClientRole, SummaryRole, ToolRole };

  static constexpr std::size_t shownEntries = 100;

  explicit AgentActivityModel(QObject* parent = nullptr);

  // Replaces the rows with the first entries of `log` (kept newest first), resetting only
  // when something shown differs.
  void setLog(const std::vector<AgentAction>& log);

  // "Mar 7, 2026, 2:05 PM" in the user's locale and time zone.
  static QString timeText(Timestamp at);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 private:
  std::vector<AgentAction> rows_;
};

}  // namespace vellamor
