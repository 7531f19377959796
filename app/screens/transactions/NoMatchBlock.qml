import QtQuick
import QtQuick.Layouts
import Vellamor.UI
import Vellamor.Transactions

// Why the list is empty while the ledger is not, and the way out.
Item {
    id: root

    property string detail
    signal clearFilters

    implicitHeight: column.implicitHeight + 48

    ColumnLayout {
        id: column
        y: 24
        width: Math.min(root.width, 520)
        spacing: 10

        Text {
            objectName: "noMatchTitle"
            text: "No transactions match these filters."
            color: Vellamor.palette.text
            font: Vellamor.palette.textFont(14, Font.DemiBold)
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }

        Text {
            objectName: "noMatchDetail"
            text: root.detail
            color: Vellamor.palette.readable(Vellamor.palette.secondaryText)
            font: Vellamor.palette.textFont(13, Font.Normal)
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }

        SecondaryButtonStyle {
            objectName: "clearFilters"
            text: "Clear filters"
            onClicked: root.clearFilters()
        }
    }
}
