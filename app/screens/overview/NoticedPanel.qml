import QtQuick
import QtQuick.Layouts
import Vellamor.UI

// The one sentence the assistant noticed about the user's money.
Panel {
    id: root
    objectName: "noticedPanel"

    property string sentence

    padding: 16

    ColumnLayout {
        spacing: 8
        Layout.fillWidth: true

        Row {
            spacing: 5

            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                name: "sparkles"
                size: 12
                color: label.color
            }

            Text {
                id: label
                text: qsTr("Vellamor noticed")
                color: Vellamor.palette.readable(Vellamor.palette.accent)
                font: Vellamor.palette.textFont(12, Font.Bold)
            }
        }

        Text {
            objectName: "noticedSentence"
            text: root.sentence
            color: Vellamor.palette.text
            font: Vellamor.palette.isAlmanac ? Vellamor.palette.serifFont(15, Font.Normal)
                                             : Vellamor.palette.textFont(14, Font.Normal)
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }
}
