#include "app/screens/agents/AgentActivityModel.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

#include "kit/base/Locale.h"

namespace vellamor {

AgentActivityModel::AgentActivityModel(QObject* parent) : QAbstractListModel(parent) {}

void AgentActivityModel::setLog(const std::vector<AgentAction>& log) {
  const std::size_t count = std::min(log.size(), shownEntries);
  const bool same =
      count == rows_.size() &&
      std::equal(rows_.begin(), rows_.end(), log.begin(), [](const auto& a, const auto& b) {
        return a.id == b.id && a.at == b.at && a.client == b.client && a.tool == b.tool &&
               a.summary == b.summary;
      });
  if (same) return;
  beginResetModel();
  rows_.assign(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(count));
  endResetModel();
}

QString AgentActivityModel::timeText(Timestamp at) {
  const icu::Locale locale(userLocaleID(LocaleCategory::time).c_str());
  const std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateTimeInstance(
      icu::DateFormat::kMedium, icu::DateFormat::kShort, locale));
  if (!format) return {};
  icu::UnicodeString text;
  const auto milliseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch());
  format->format(static_cast<UDate>(milliseconds.count()), text);
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(text.getBuffer()), text.length());
}

int AgentActivityModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant AgentActivityModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
  const AgentAction& action = rows_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case IdRole:
      return QString::fromStdString(action.id);
    case TimeRole:
      return timeText(action.at);
    case ClientRole:
      return QString::fromStdString(action.client);
    case SummaryRole:
      return QString::fromStdString(action.summary);
    case ToolRole:
      return QString::fromStdString(action.tool);
    default:
      return {};
  }
}

QHash<int, QByteArray> AgentActivityModel::roleNames() const {
  return {{IdRole, "entryID"},
          {TimeRole, "time"},
          {ClientRole, "client"},
          {SummaryRole, "summary"},
          {ToolRole, "tool"}};
}

}  // namespace vellamor
