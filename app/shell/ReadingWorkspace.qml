import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellamor
import Vellamor.UI

// What a page shows until the first read of the workspace lands: that it is being read, or
// the sentence of the read that failed. Until then the ledger is a new workspace's, so the
// page's own empty states would say the workspace is empty when it may be full.
Panel {
    id: root
    objectName: "readingWorkspace"

    readonly property bool failed: AppModel.readFailure !== ""

    // The indicator turns only once a read has taken a while: a turning indicator redraws
    // the whole window for every frame, which without a GPU takes CPU from the read itself
    // (at 100k the data came in ~0.5 s later), and a read of a usual size is done before it
    // would have shown.
    property int busyAfter: 1000

    padding: 24
    visible: !AppModel.ledgerRead
    Layout.fillWidth: true

    Timer {
        id: busyWait
        interval: root.busyAfter
        running: root.visible && !root.failed
    }

    RowLayout {
        spacing: 12
        Layout.fillWidth: true

        BusyIndicator {
            objectName: "readingWorkspaceBusy"
            visible: !root.failed
            running: root.visible && !root.failed && !busyWait.running
            implicitWidth: 22
            implicitHeight: 22
        }

        SymbolImage {
            visible: root.failed
            name: "xmark.circle.fill"
            size: 20
            color: Vellamor.palette.readable(Vellamor.palette.negative)
        }

        Text {
            objectName: "readingWorkspaceText"
            text: root.failed ? AppModel.readFailure : qsTr("Loading your workspace…")
            color: Vellamor.palette.text
            font: Vellamor.palette.textFont(14, root.failed ? Font.Normal : Font.DemiBold)
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }
}
