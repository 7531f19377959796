import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Vellamor.Overview
import Vellamor.UI

// A question for the assistant: typed here, handed to the Ask screen on Return or with the
// send button.
FieldFrame {
    id: root
    objectName: "questionField"

    required property OverviewModel model

    implicitWidth: row.implicitWidth + 14 + 5
    implicitHeight: row.implicitHeight + 10
    radius: height / 2
    focused: input.activeFocus

    RowLayout {
        id: row
        x: 14
        y: 5
        width: root.width - 14 - 5
        spacing: 8

        SymbolImage {
            name: "sparkles"
            size: 13
            color: Vellamor.palette.readable(Vellamor.palette.accent)
        }

        TextInput {
            id: input
            objectName: "overviewQuestion"
            activeFocusOnTab: true
            text: root.model.question
            color: Vellamor.palette.text
            selectionColor: Vellamor.palette.accent
            selectedTextColor: Vellamor.palette.onAccent
            font: Vellamor.palette.textFont(13, Font.Normal)
            clip: true
            // Room for the whole placeholder where the page has it.
            Layout.preferredWidth: Math.max(implicitWidth, placeholder.implicitWidth)
            Layout.fillWidth: true
            Accessible.role: Accessible.EditableText
            Accessible.name: placeholder.text
            onTextEdited: root.model.question = text
            onAccepted: root.model.ask()

            Text {
                id: placeholder
                objectName: "overviewQuestionPlaceholder"
                anchors.fill: parent
                visible: input.text === ""
                text: root.model.placeholder
                color: Vellamor.palette.secondaryText
                font: input.font
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
            }
        }

        T.AbstractButton {
            id: send
            objectName: "overviewAsk"
            implicitWidth: 26
            implicitHeight: 26
            Accessible.name: qsTr("Ask")
            onClicked: root.model.ask()

            background: Rectangle {
                radius: width / 2
                color: Vellamor.palette.legibleFill(Vellamor.palette.accent,
                                                    Vellamor.palette.onAccent)
                opacity: send.down ? 0.8 : 1
            }

            contentItem: SymbolImage {
                name: "arrow.up"
                size: 12
                weight: Font.Bold
                color: Vellamor.palette.onAccent
            }
        }
    }
}
