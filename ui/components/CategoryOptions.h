// The option lists of the group pickers, and any category or group choices as the
// [{value, title, emoji}, …] list that ChoiceButton and PillPicker take. Pure; safe from
// any thread.
#pragma once

#include <QVariantList>

#include <vector>

#include "kit/model/Workspace.h"
#include "ui/components/CategoryChoices.h"

namespace vellamor {

// The groups as choices, in stored order, without emoji.
std::vector<CategoryChoice> groupOptions(const Workspace& workspace);

QVariantList optionList(const std::vector<CategoryChoice>& options);

}  // namespace vellamor
