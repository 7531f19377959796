import QtQuick
import QtQuick.Layouts
import Vellamor.CashFlow
import Vellamor.UI

// Last month in a few sentences: the recap's own, or the on-device model's wording of them
// once it comes back. The text can be selected and copied.
Panel {
    id: root
    objectName: "recap"

    required property CashFlowModel model

    padding: 16

    ColumnLayout {
        spacing: 8
        Layout.fillWidth: true

        RowLayout {
            Layout.fillWidth: true

            SymbolImage {
                name: "text.quote"
                size: 12
                color: title.color
            }

            Text {
                id: title
                objectName: "recapTitle"
                text: root.model.recapTitle
                color: Vellamor.palette.readable(Vellamor.palette.accent)
                font: Vellamor.palette.textFont(12, Font.Bold)
            }

            Item {
                Layout.fillWidth: true
            }

            Text {
                objectName: "recapCaption"
                visible: root.model.reworded
                text: qsTr("Worded by Apple Intelligence")
                color: Vellamor.palette.secondaryText
                font: Vellamor.palette.textFont(10, Font.Normal)
            }
        }

        TextEdit {
            objectName: "recapText"
            text: root.model.recapText
            readOnly: true
            selectByMouse: true
            color: Vellamor.palette.text
            selectionColor: Vellamor.palette.accent
            selectedTextColor: Vellamor.palette.onAccent
            font: Vellamor.palette.isAlmanac ? Vellamor.palette.serifFont(15, Font.Normal)
                                             : Vellamor.palette.textFont(14, Font.Normal)
            wrapMode: TextEdit.Wrap
            Layout.fillWidth: true
        }
    }
}
