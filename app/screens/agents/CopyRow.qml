import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellamor.UI

// A value to paste elsewhere: its title, the value on one line (the full value as its
// tooltip) and a Copy button.
RowLayout {
    id: root

    property string title
    property string value
    signal copyRequested()

    spacing: 8

    Text {
        text: root.title
        color: Vellamor.palette.text
        font: Vellamor.palette.textFont(12, Font.DemiBold)
        Layout.preferredWidth: 76
    }

    Rectangle {
        id: field
        objectName: "copyValueField"
        Layout.fillWidth: true
        implicitHeight: valueText.implicitHeight + 12
        radius: 8
        color: Vellamor.palette.contentBackground
        // Almanac's panels have no fill, so the field is outlined instead.
        border.width: Vellamor.palette.isAlmanac ? 1 : 0
        border.color: Vellamor.palette.line

        // Long paths lose their middle, not the end that names the program; the Copy
        // button and the tooltip give the whole value.
        Text {
            id: valueText
            objectName: "copyValue"
            x: 10
            y: 6
            width: parent.width - 20
            text: root.value
            elide: Text.ElideMiddle
            maximumLineCount: 1
            color: Vellamor.palette.text
            font: Qt.font({ family: "JetBrains Mono", pixelSize: 11 })
        }

        HoverHandler {
            id: hover
        }

        ToolTip.visible: hover.hovered
        ToolTip.text: root.value
    }

    SecondaryButtonStyle {
        objectName: "copyButton." + root.title
        text: qsTr("Copy")
        symbol: "doc.on.doc"
        onClicked: root.copyRequested()
    }
}
