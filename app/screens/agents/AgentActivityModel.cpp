/*
 * Turns the head of the agent log into list rows: setLog cuts the log to the entries to show and
 * hands them to the row list, whose getters turn an action's fields into text, the time through
 * ICU.
 */
#include "app/screens/agents/AgentActivityModel.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

#include "kit/base/Locale.h"
#include "ui/base/QtText.h"

namespace vellamor {

// The getters stand in the order of the Role enum, so a role added in one place needs the same
// position in the other.
AgentActivityModel::AgentActivityModel(QObject* parent)
    : RowListModel(
          {{"entryID", [](const AgentAction& action) { return QVariant(qText(action.id)); }},
           {"time", [](const AgentAction& action) { return QVariant(timeText(action.at)); }},
           {"client", [](const AgentAction& action) { return QVariant(qText(action.client)); }},
           {"summary", [](const AgentAction& action) { return QVariant(qText(action.summary)); }},
           {"tool", [](const AgentAction& action) { return QVariant(qText(action.tool)); }}},
          [](const AgentAction& action) { return action.id; }, parent) {}

void AgentActivityModel::setLog(const std::vector<AgentAction>& log) {
  // Never more than the log holds, so begin() + count stays in range: 250 entries give 100, 30
  // give 30, an empty log gives no rows.
  const auto count = static_cast<std::ptrdiff_t>(std::min(log.size(), shownEntries));
  setRows({log.begin(), log.begin() + count});
}

QString AgentActivityModel::timeText(Timestamp at) {
  const icu::Locale locale(userLocaleID(LocaleCategory::time).c_str());
  const std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateTimeInstance(
      icu::DateFormat::kMedium, icu::DateFormat::kShort, locale));
  if (!format) return {};
  icu::UnicodeString text;
  // ICU's UDate counts milliseconds since 1970, so anything finer is dropped here.
  const auto milliseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch());
  format->format(static_cast<UDate>(milliseconds.count()), text);
  // The length goes along because ICU's buffer need not end in a NUL.
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(text.getBuffer()), text.length());
}

}  // namespace vellamor
