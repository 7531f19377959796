import QtQuick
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

    // The indicator turns only once a read has taken a while, and in steps, a few a second:
    // each of its frames is the whole window drawn again, which without a GPU is Mesa
    // drawing in software beside the read it shows. Qt's BusyIndicator draws 60 frames a
    // second: at 1M they took about half the process's CPU while it read (perf, load ~25).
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

        Item {
            objectName: "readingWorkspaceBusy"
            readonly property bool running: busyStep.running
            // Kept in the row while still, so the text beside it does not move.
            visible: !root.failed
            implicitWidth: 22
            implicitHeight: 22

            SymbolImage {
                id: busyMark
                objectName: "readingWorkspaceBusyMark"
                anchors.centerIn: parent
                visible: parent.running
                name: "arrow.clockwise"
                size: 16
                color: Vellamor.palette.text
            }

            Timer {
                id: busyStep
                interval: 125
                repeat: true
                running: root.visible && !root.failed && !busyWait.running
                onTriggered: busyMark.rotation = (busyMark.rotation + 45) % 360
            }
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
