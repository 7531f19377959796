import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellamor.UI
import Vellamor.Settings

// The confirmation before a restore replaces everything: what the backup holds, then
// "Restore" (the default) or "Cancel". Closing it in any other way cancels.
Popup {
    id: root

    property string details

    signal restore()
    signal cancel()

    property bool answered: false

    // Centred in the window; declared here, so it draws with this page's theme.
    anchors.centerIn: Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    padding: 20
    width: Math.min(440, parent ? parent.width - 80 : 440)
    onOpened: answered = false
    onClosed: if (!answered) root.cancel()

    background: Rectangle {
        color: Vellamor.palette.surface
        radius: Vellamor.palette.cornerRadius
        border.color: Vellamor.palette.line
        border.width: 1
    }

    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.35)
    }

    contentItem: ColumnLayout {
        spacing: 12

        SettingsText {
            text: "Replace everything with this backup?"
            size: 15
            weight: Font.Bold
            Layout.fillWidth: true
            Accessible.role: Accessible.Heading
        }
        SettingsText {
            objectName: "restoreDetails"
            text: root.details
            size: 13
            Layout.fillWidth: true
        }
        RowLayout {
            spacing: 8
            Layout.alignment: Qt.AlignRight

            SecondaryButtonStyle {
                objectName: "restore.cancel"
                text: "Cancel"
                onClicked: root.close()
            }
            PrimaryButtonStyle {
                objectName: "restore.confirm"
                text: "Restore"
                focus: true
                onClicked: {
                    root.answered = true
                    root.close()
                    root.restore()
                }
            }
        }
    }
}
