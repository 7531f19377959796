import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellamor.UI

// A modal question with two answers, drawn in the theme's colours. `answered(true)` for the
// confirm button, the default: it has the keyboard focus when the question opens, so Return
// answers it; `answered(false)` for Cancel and for any other way of closing it.
Dialog {
    id: root

    property string message
    property string informative
    property string confirmText
    property string cancelText: qsTr("Cancel")
    signal answered(bool confirmed)

    property bool answeredOnce: false

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    padding: 20
    width: Math.min(420, parent ? parent.width - 40 : 420)
    onAboutToShow: answeredOnce = false
    // Closing by Escape or a click outside counts as Cancel; a button answers before it
    // closes the dialog, so its answer stands.
    onClosed: root.answer(false)

    function answer(confirmed) {
        if (answeredOnce)
            return
        answeredOnce = true
        answered(confirmed)
    }

    background: Rectangle {
        color: Vellamor.palette.surface
        radius: Vellamor.palette.cornerRadius
        border.width: 1
        border.color: Vellamor.palette.line
    }

    contentItem: ColumnLayout {
        spacing: 8

        Text {
            objectName: "confirmMessage"
            text: root.message
            color: Vellamor.palette.text
            font: Vellamor.palette.textFont(14, Font.DemiBold)
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }

        Text {
            visible: root.informative !== ""
            text: root.informative
            color: Vellamor.palette.readable(Vellamor.palette.secondaryText)
            font: Vellamor.palette.textFont(12, Font.Normal)
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }

        RowLayout {
            spacing: 8
            Layout.topMargin: 8
            Layout.alignment: Qt.AlignRight

            SecondaryButtonStyle {
                objectName: root.objectName + ".cancel"
                text: root.cancelText
                onClicked: {
                    root.answer(false)
                    root.close()
                }
            }

            PrimaryButtonStyle {
                objectName: root.objectName + ".confirm"
                text: root.confirmText
                focus: true
                onClicked: {
                    root.answer(true)
                    root.close()
                }
            }
        }
    }
}
