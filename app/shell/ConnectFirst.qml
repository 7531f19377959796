import QtQuick
import QtQuick.Layouts
import Vellamor
import Vellamor.UI

// The invitation a screen shows in place of its content while there is nothing to show yet:
// connecting a bank or importing a CSV, both of which happen in Settings.
Panel {
    id: root
    objectName: "connectFirst"

    padding: 24
    Layout.fillWidth: true

    ColumnLayout {
        spacing: 12
        Layout.fillWidth: true

        SymbolImage {
            name: "building.columns"
            size: 28
            color: Vellamor.palette.accent
        }

        Text {
            objectName: "connectFirstTitle"
            text: qsTr("Connect your first account")
            color: Vellamor.palette.text
            font: Vellamor.palette.titleFont(18)
            Layout.fillWidth: true
            wrapMode: Text.Wrap
        }

        RowLayout {
            spacing: 10

            PrimaryButtonStyle {
                objectName: "connectFirstBank"
                text: qsTr("Connect a bank")
                onClicked: Navigation.selection = Screens.Settings
            }

            SecondaryButtonStyle {
                objectName: "connectFirstCSV"
                text: qsTr("Import a CSV")
                onClicked: {
                    Navigation.selection = Screens.Settings
                    Navigation.wantsCSVImport = true
                }
            }
        }
    }
}
