import QtQuick
import Vellamor
import "../fixtures"

// Pictures for people: the overview screen on a generated workspace in every theme,
// light and dark (DashboardSnapshotCase.qml).
Item {
    id: stage
    width: 1160
    height: 2400

    DashboardSnapshotCase {
        name: "OverviewSnapshots"
        stage: stage
        screen: Screens.Overview
        tag: "Overview"
    }
}
