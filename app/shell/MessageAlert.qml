import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellamor
import Vellamor.UI

// The alert of a failed action: title "Vellamor", the app model's message and one "OK".
// Shown whenever a message waits; closing it in any way clears the message. Its items read
// the palette themselves: the popup object has none of the window's theme.
Popup {
    id: root

    modal: true
    focus: true
    visible: AppModel.message !== ""
    closePolicy: Popup.CloseOnEscape
    padding: 20
    width: Math.min(420, parent ? parent.width - 80 : 420)
    onClosed: AppModel.clearMessage()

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

        Text {
            objectName: "messageAlertTitle"
            text: "Vellamor"
            color: Vellamor.palette.text
            font: Vellamor.palette.textFont(15, Font.Bold)
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        Text {
            objectName: "messageAlertText"
            text: AppModel.message
            color: Vellamor.palette.text
            font: Vellamor.palette.textFont(13, Font.Normal)
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }

        // The default button: Return and Enter answer it, as Escape dismisses the alert.
        PrimaryButtonStyle {
            objectName: "messageAlertOK"
            text: "OK"
            focus: true
            Layout.alignment: Qt.AlignRight
            onClicked: root.close()
            Keys.onReturnPressed: root.close()
            Keys.onEnterPressed: root.close()
        }
    }
}
