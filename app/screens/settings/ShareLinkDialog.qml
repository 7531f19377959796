import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellamor.UI
import Vellamor.Settings

// Sharing the app's link: this desktop has no system share sheet, so the link is shown to
// copy (to the clipboard with one click) and send however the user likes.
Popup {
    id: root
    objectName: "shareLinkDialog"

    required property SupportModel support

    // Centred in the window; declared here, so it draws with this page's theme.
    anchors.centerIn: Overlay.overlay
    modal: true
    focus: true
    padding: 20
    width: 380

    background: Rectangle {
        color: Vellamor.palette.surface
        radius: Vellamor.palette.cornerRadius
        border.color: Vellamor.palette.line
        border.width: 1
    }

    contentItem: ColumnLayout {
        spacing: 12

        SettingsText {
            text: "Share Vellamor"
            size: 15
            weight: Font.Bold
            Layout.fillWidth: true
        }
        SettingsText {
            objectName: "share.link"
            text: String(root.support.siteURL)
            size: 13
            Layout.fillWidth: true
        }
        RowLayout {
            spacing: 8
            Layout.alignment: Qt.AlignRight

            SecondaryButtonStyle {
                text: "Close"
                onClicked: root.close()
            }
            PrimaryButtonStyle {
                objectName: "share.copy"
                focus: true
                symbol: "square.and.arrow.up.fill"
                text: "Copy link"
                onClicked: {
                    root.support.copyLink()
                    root.close()
                }
            }
        }
    }
}
