// AgentActivityModel: the rows of the Agents screen's activity list, the 100 newest changes
// of the workspace's agent log, with their time already written in the user's locale.
// Main thread only.
#pragma once

#include <QtQml/qqmlregistration.h>

#include <vector>

#include "kit/model/AgentAction.h"
#include "ui/models/RowListModel.h"

namespace vellamor {

class AgentActivityModel : public RowListModel<AgentAction> {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The Agents screen's model owns it.")

 public:
  // In the order of the roles.
  enum Role { IdRole = Qt::UserRole + 1, TimeRole, ClientRole, SummaryRole, ToolRole };

  static constexpr std::size_t shownEntries = 100;

  explicit AgentActivityModel(QObject* parent = nullptr);

  // Replaces the rows with the first entries of `log` (kept newest first), announcing only
  // the rows that came, went or changed.
  void setLog(const std::vector<AgentAction>& log);

  // "Mar 7, 2026, 2:05 PM" in the user's locale and time zone.
  static QString timeText(Timestamp at);
};

}  // namespace vellamor
