/*
 * Turns ledger values into the text and flags a row displays. The free functions work on
 * std::string text; RowText converts QString on the way in and out for QML, and
 * TransactionRowData::make fills a whole row from an entry. Category and account are looked up by
 * id, and a failed lookup gives a default rather than an error.
 */
#include "ui/components/RowData.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <vector>

#include "kit/base/DayKey.h"
#include "kit/base/UnicodeText.h"
#include "ui/base/QtText.h"
#include "ui/theme/VellamorPalette.h"

namespace vellamor {

namespace {

// Whole characters (grapheme clusters) of a text, in order.
std::vector<std::string_view> characters(std::string_view text,
                                         std::vector<std::uint32_t>& breaks) {
  // The breaks are boundaries, so neighbours pair up: 0, 1, 3 gives the pieces [0, 1) and [1, 3).
  // The pieces are views into text, which must outlive them; breaks is a caller's buffer, reused
  // from word to word.
  unicode::graphemeBreaks(text, breaks);
  std::vector<std::string_view> result;
  for (std::size_t i = 0; i + 1 < breaks.size(); ++i) {
    result.push_back(text.substr(breaks[i], breaks[i + 1] - breaks[i]));
  }
  return result;
}

// A character is a letter when its first scalar is alphabetic.
bool isLetter(std::string_view character) {
  const std::int32_t first = unicode::firstCodePoint(character);
  return first >= 0 && u_hasBinaryProperty(first, UCHAR_ALPHABETIC);
}

}  // namespace

std::string initials(std::string_view name) {
  // Must stay alive and unchanged while firsts is in use, since firsts holds views into it.
  const std::string text = unicode::normalized(name);
  std::vector<std::uint32_t> breaks;

  std::vector<std::string_view> firsts;  // first characters of words starting with a letter
  std::size_t start = 0;
  while (start < text.size() && firsts.size() < 2) {
    // Without a further space, find gives npos and min turns it into the text's end, so the last
    // word is taken and the loop stops. Doubled spaces give end == start and are skipped.
    const std::size_t end = std::min(text.find(' ', start), text.size());
    if (end > start) {
      const auto word = characters(std::string_view(text).substr(start, end - start), breaks);
      // Words that start otherwise don't use up one of the two places: "24 hour gym" gives "HG".
      if (!word.empty() && isLetter(word.front())) firsts.push_back(word.front());
    }
    start = end + 1;
  }

  std::string result;
  if (firsts.size() == 2) {
    result.append(firsts[0]).append(firsts[1]);
  } else {
    // A lone word also comes here: "24 gym" gives "G", and "3rd" gives "R".
    for (std::string_view character : characters(text, breaks)) {
      if (isLetter(character)) {
        result.append(character);
        break;
      }
    }
  }
  if (result.empty()) return "$";
  return unicode::upperCased(result);
}

std::string dayLabel(std::string_view day) { return DayKey::shortText(day); }

std::string widestDayLabel() {
  std::string widest;
  std::size_t widestLength = 0;
  for (int month = 1; month <= 12; ++month) {
    // Month 9 becomes '0', '9' and month 12 becomes '1', '2'. The array has no terminating null,
    // so its size is passed along.
    const char day[] = {'2', '0', '2', '6', '-', char('0' + month / 10), char('0' + month % 10),
                        '-', '2', '8'};
    const std::string label = dayLabel(std::string_view(day, sizeof day));
    // Counted in UTF-16 units, so an accented letter doesn't weigh more for its extra UTF-8 bytes.
    const auto length = QString::fromStdString(label).size();
    if (std::size_t(length) > widestLength) {
      widest = label;
      widestLength = std::size_t(length);
    }
  }
  return widest;
}

CategoryChip::CategoryChip()
    : name(QStringLiteral("Uncategorized")), emoji(QStringLiteral("\u2754")) {}

CategoryChip::CategoryChip(const Category& category)
    : present(true),
      name(qText(category.name)),
      emoji(qText(category.icon())),
      colorIndex(category.colorIndex) {}

// Folded on reading only: the field keeps the category's own index, and operator== compares that.
int CategoryChip::colorSlot() const { return VellamorPalette::categorySlot(colorIndex); }

TransactionRowData TransactionRowData::make(const LedgerEntry& entry, const Workspace& workspace) {
  TransactionRowData row;
  const Transaction& transaction = entry.transaction;
  row.id = qText(transaction.id);
  row.name = qText(entry.name);
  row.day = qText(transaction.day);
  // The qualifier is needed, because a bare dayLabel here means the row's QString member.
  row.dayLabel = qText(vellamor::dayLabel(transaction.day));
  row.amount = qText(transaction.amount.toString());
  row.pending = transaction.pending;
  row.reviewed = entry.reviewed;
  row.excluded = entry.excluded;
  row.hasNote = entry.note.has_value();
  row.hasSplits = !entry.splits.empty();
  row.category = CategoryChip::of(workspace.category(entry.categoryID));
  // A null account leaves hasAccount false and accountName empty.
  if (const Account* account = workspace.account(transaction.accountID)) {
    row.hasAccount = true;
    row.accountName = qText(account->displayName());
  }
  return row;
}

QString RowText::initials(const QString& name) const {
  return QString::fromStdString(vellamor::initials(name.toStdString()));
}

QString RowText::dayLabel(const QString& day) const {
  return QString::fromStdString(vellamor::dayLabel(day.toStdString()));
}

QString RowText::widestDayLabel() const {
  static const QString widest = QString::fromStdString(vellamor::widestDayLabel());
  return widest;
}

}  // namespace vellamor
