import QtQuick
import QtQuick.Layouts
import Vellamor.UI
import Vellamor.Settings

// One data source: its kind's symbol, name, "kind · N accounts · sync state", the last
// error when there is one, and Sync (kinds that sync) and Remove.
Rectangle {
    id: root

    required property string connectionId
    required property string name
    required property string symbol
    required property string detail
    required property string error
    required property bool canSync

    signal syncRequested()
    signal removeRequested()

    objectName: "connection." + connectionId
    implicitHeight: row.implicitHeight + 20
    radius: 10
    color: Vellamor.palette.surface

    RowLayout {
        id: row
        x: 10
        y: 10
        width: parent.width - 20
        spacing: 10

        SymbolImage {
            name: root.symbol
            size: 15
            Layout.preferredWidth: 22
        }

        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true

            SettingsText {
                objectName: "connectionName"
                text: root.name
                size: 13
                weight: Font.DemiBold
                Layout.fillWidth: true
            }
            SettingsText {
                objectName: "connectionDetail"
                text: root.detail
                size: 11
                muted: true
                Layout.fillWidth: true
            }
            SettingsText {
                objectName: "connectionError"
                visible: root.error !== ""
                text: root.error
                size: 11
                color: Vellamor.palette.readableOn(Vellamor.palette.negative,
                                                   Vellamor.palette.surface)
                Layout.fillWidth: true
            }
        }

        SecondaryButtonStyle {
            objectName: "connectionSync"
            visible: root.canSync
            text: "Sync"
            onClicked: root.syncRequested()
        }

        SecondaryButtonStyle {
            objectName: "connectionRemove"
            text: "Remove"
            onClicked: root.removeRequested()
        }
    }
}
