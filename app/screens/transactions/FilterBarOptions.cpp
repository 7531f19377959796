/*
 * Builds the filter choices from the workspace's categories and accounts and from the ledger's
 * tags, and shortens account names to fit. accountOptions relies on accountShortLabel, which takes
 * the closing digits from digitRuns before it strips and cuts the name. Lengths are counted in
 * grapheme clusters, so cutting a label never splits an emoji or an accented letter.
 */
#include "app/screens/transactions/FilterBarOptions.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include "kit/ledger/Search.h"
#include "ui/base/QtText.h"
#include "ui/brand/BrandColors.h"

namespace vellamor {

namespace {

// The user-perceived characters of a text, in order.
QStringList characters(const QString& text) {
  QStringList result;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype start = 0;
  // Each boundary closes the cluster that began at the previous one. The finder returns -1 past
  // the end, so empty text gives an empty list.
  while (finder.toNextBoundary() >= 0) {
    const qsizetype end = finder.position();
    result.append(text.mid(start, end - start));
    start = end;
  }
  return result;
}

qsizetype characterCount(const QString& text) { return characters(text).size(); }

// The first `count` characters.
QString prefix(const QString& text, qsizetype count) {
  return characters(text).mid(0, count).join(QString());
}

// Spaces and tabs off both ends; line breaks stay.
QString trimmed(const QString& text) {
  qsizetype start = 0;
  qsizetype end = text.size();
  const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
  while (start < end && blank(text[start])) ++start;
  while (end > start && blank(text[end - 1])) --end;
  return text.mid(start, end - start);
}

bool isNumber(const QString& character) {
  if (character.isEmpty()) return false;
  // Converting to UCS-4 joins surrogate pairs, so digits outside the basic plane count too. The
  // cluster's first code point decides for all of it.
  const char32_t first = character.toUcs4().value(0);
  return QChar::isNumber(first);
}

}  // namespace

std::vector<FilterOption> categoryOptions(const Workspace& workspace) {
  std::vector<FilterOption> options;
  for (const Category& category : workspace.categories) {
    FilterOption option(qText(category.id), qText(category.name));
    option.emoji = qText(category.icon());
    options.push_back(std::move(option));
  }
  return options;
}

std::vector<FilterOption> accountOptions(const Workspace& workspace,
                                         const VellamorPalette& palette) {
  std::vector<FilterOption> options;
  for (const Account& account : workspace.accounts) {
    const QString label = accountShortLabel(account);
    FilterOption option(qText(account.id), label);
    option.pillTitle = label;
    option.hasDetail = true;
    const QString displayName = qText(account.displayName());
    // The detail avoids repeating the title: when the label already is the display name, the
    // institution tells similar accounts apart.
    option.detail = label == displayName ? qText(account.institution) : displayName;
    option.tint = BrandColors::color(account, palette);
    options.push_back(std::move(option));
  }
  return options;
}

std::vector<FilterOption> tagOptions(const Ledger& ledger) {
  std::vector<FilterOption> options;
  for (const std::string& tag : allTags(ledger)) {
    options.emplace_back(qText(tag), QStringLiteral("#") + qText(tag));
  }
  return options;
}

QStringList digitRuns(const QString& text) {
  QStringList runs;
  QString run;
  for (const QString& character : characters(text)) {
    if (isNumber(character)) {
      run += character;
    } else if (!run.isEmpty()) {
      runs.append(run);
      run.clear();
    }
  }
  // A run that reaches the end of the text has no later character to close it.
  if (!run.isEmpty()) runs.append(run);
  return runs;
}

QString accountShortLabel(const Account& account) {
  const QString ellipsis = QStringLiteral("\u2026");
  if (account.nickname && !account.nickname->empty()) {
    const QString nickname = qText(*account.nickname);
    // A nickname of 28 characters stays whole; one of 29 keeps at most 27 plus the ellipsis.
    // Trimming avoids a space before the ellipsis.
    if (characterCount(nickname) > 28) return trimmed(prefix(nickname, 27)) + ellipsis;
    return nickname;
  }

  const QString name = qText(account.name);
  QString suffix;
  const QStringList runs = digitRuns(name);
  // Searching from the end skips short runs: "Visa 123456 Plan 22" passes over "22" and yields
  // "3456".
  for (auto run = runs.crbegin(); run != runs.crend(); ++run) {
    const QStringList digits = characters(*run);
    if (digits.size() >= 3) {
      suffix = digits.mid(digits.size() - std::min<qsizetype>(4, digits.size())).join(QString());
      break;
    }
  }

  static const QRegularExpression trailingNumber(
      QStringLiteral("[\\s\\-\u2013#(*\u2022.x]*\\d{3,}\\)?\\s*$"),
      QRegularExpression::UseUnicodePropertiesOption);
  QString label = name;
  // One match removes one number with its separators, so "Checking 123 (456)" takes two passes to
  // become "Checking". Every pass removes at least three digits, so the loop ends.
  for (QRegularExpressionMatch match = trailingNumber.match(label); match.hasMatch();
       match = trailingNumber.match(label)) {
    label.remove(match.capturedStart(), match.capturedLength());
  }
  label = trimmed(label);

  if (characterCount(label) >= 25) {
    const QString first = label.section(QStringLiteral(" - "), 0, 0);
    // A first part of one or two characters would say too little, so the longer label is kept and
    // cut below.
    if (characterCount(first) >= 3) label = first;
  }
  if (label.isEmpty()) label = qText(account.institution);
  if (characterCount(label) > 24) label = trimmed(prefix(label, 23)) + ellipsis;
  // The digits are added after the cut, so they always stay visible; the whole label reaches at
  // most 24 + 3 + 4 = 31 characters.
  if (!suffix.isEmpty()) label += QStringLiteral(" \u2022\u2022") + suffix;
  return label;
}

}  // namespace vellamor
