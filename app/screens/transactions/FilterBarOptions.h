// What the filter bar's pills offer: one option per category, per account (with its short
// label) and per tag, and the short account label itself.
//
// Pure functions of their inputs; safe from any thread.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "kit/ledger/Ledger.h"
#include "kit/model/Account.h"
#include "ui/components/FilterOption.h"
#include "ui/theme/VellamorPalette.h"

namespace vellamor {

// Every category of the workspace, in stored order and of every kind: id, name, emoji.
std::vector<FilterOption> categoryOptions(const Workspace& workspace);

// Every account of the workspace, in stored order, hidden ones included: the short label
// as title and pill title, a detail (the institution when the label is the account's
// display name, else the display name) and the account's badge colour as tint.
std::vector<FilterOption> accountOptions(const Workspace& workspace,
                                         const VellamorPalette& palette);

// Every tag of the ledger, in ascending order: the tag as id and "#" + the tag as title.
std::vector<FilterOption> tagOptions(const Ledger& ledger);

// The compact name of an account: a nickname (cut to 27 characters and "…" beyond 28),
// else the name without its trailing account numbers, cut at " - " and to 23 characters
// and "…" beyond 24 (the institution when nothing is left), followed by " ••" and the last
// four digits of the name's last run of three or more digits.
QString accountShortLabel(const Account& account);

// The maximal runs of characters that count as numbers (any script, vulgar fractions too),
// in order.
QStringList digitRuns(const QString& text);

}  // namespace vellamor
