import QtQuick
import QtQuick.Layouts
import Vellamor.UI

// One change an agent made: when, which agent, what, and the tool it used.
Item {
    id: root

    required property string time
    required property string client
    required property string summary
    required property string tool

    implicitHeight: row.implicitHeight + 10

    RowLayout {
        id: row
        y: 5
        width: parent.width
        spacing: 10

        Text {
            text: root.time
            color: Vellamor.palette.readable(Vellamor.palette.secondaryText)
            font: Vellamor.palette.numberFont(11, Font.Normal)
            elide: Text.ElideRight
            Layout.preferredWidth: 140
            Layout.alignment: Qt.AlignBaseline
        }

        Text {
            text: root.client
            color: Vellamor.palette.text
            font: Vellamor.palette.textFont(12, Font.DemiBold)
            elide: Text.ElideRight
            Layout.preferredWidth: 110
            Layout.alignment: Qt.AlignBaseline
        }

        Text {
            text: root.summary
            color: Vellamor.palette.text
            font: Vellamor.palette.textFont(12, Font.Normal)
            elide: Text.ElideRight
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignBaseline
        }

        Text {
            text: root.tool
            color: Vellamor.palette.readable(Vellamor.palette.secondaryText)
            font: Vellamor.palette.numberFont(11, Font.Normal)
            Layout.alignment: Qt.AlignBaseline
        }
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 0.5
        color: Vellamor.palette.line
    }
}
