pragma ComponentBehavior: Bound

import QtQuick
import Vellamor.Budgets

// The budgets screen's repeated cards: one budget row per status, or one card per
// suggestion, in the model's order, each as wide as the list.
Column {
    id: root

    required property BudgetsModel budgets
    // Which list: the budget rows, or else the suggestions.
    property bool suggestions: false

    spacing: 12
    visible: suggestions ? budgets.hasSuggestions : budgets.hasBudgets

    Repeater {
        model: root.suggestions ? null : root.budgets.rows

        BudgetRow {
            budgets: root.budgets
            width: root.width
        }
    }

    Repeater {
        model: root.suggestions ? root.budgets.suggestions : null

        SuggestionCard {
            budgets: root.budgets
            width: root.width
        }
    }
}
