import QtQuick
import Vellamor
import "../fixtures"

// Pictures for people: the investments screen on a generated workspace in every theme,
// light and dark (DashboardSnapshotCase.qml).
Item {
    id: stage
    width: 1160
    height: 2400

    DashboardSnapshotCase {
        name: "InvestmentsSnapshots"
        stage: stage
        screen: Screens.Investments
        tag: "Investments"
    }
}
