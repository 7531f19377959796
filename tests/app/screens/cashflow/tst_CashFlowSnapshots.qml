import QtQuick
import Vellamor
import "../fixtures"

// Pictures for people: the cash flow screen on a generated workspace in every theme,
// light and dark (DashboardSnapshotCase.qml).
Item {
    id: stage
    width: 1160
    height: 2400

    DashboardSnapshotCase {
        name: "CashFlowSnapshots"
        stage: stage
        screen: Screens.CashFlow
        tag: "CashFlow"
    }
}
