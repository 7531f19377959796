import QtQuick
import QtQuick.Templates as T
import Vellamor.UI
import Vellamor.Transactions

// The note's text field: a rounded border that grows from two to five lines as the note
// does, scrolling beyond. Return submits; Shift+Return starts a new line.
FieldFrame {
    id: root

    property alias text: area.text
    signal edited(string text)
    signal submitted

    readonly property real lineHeight: metrics.lineSpacing
    readonly property real padding: 5

    implicitHeight: Math.max(2 * lineHeight, Math.min(5 * lineHeight, area.contentHeight))
                    + 2 * padding
    radius: 5
    focused: area.activeFocus

    FontMetrics {
        id: metrics
        font: area.font
    }

    // A click in the border's margin puts the cursor at the note's end.
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.IBeamCursor
        onPressed: {
            area.forceActiveFocus()
            area.cursorPosition = area.length
        }
    }

    Flickable {
        id: flick
        anchors.fill: parent
        anchors.margins: root.padding
        clip: true
        contentWidth: width
        contentHeight: area.contentHeight
        boundsBehavior: Flickable.StopAtBounds

        T.TextArea {
            id: area
            objectName: "noteArea"
            width: flick.width
            // At least the box's height, so a click below the text lands in it.
            height: Math.max(implicitHeight, flick.height)
            leftPadding: 3
            rightPadding: 3
            topPadding: 0
            bottomPadding: 0
            wrapMode: TextEdit.Wrap
            font: Vellamor.palette.textFont(13, Font.Normal)
            color: Vellamor.palette.text
            selectByMouse: true
            selectionColor: Vellamor.palette.legibleFill(Vellamor.palette.accent,
                                                         Vellamor.palette.onAccent)
            selectedTextColor: Vellamor.palette.onAccent
            placeholderText: "Add a note"
            placeholderTextColor: Vellamor.palette.readable(Vellamor.palette.secondaryText)
            onTextChanged: if (activeFocus) root.edited(text)
            onCursorRectangleChanged: {
                if (cursorRectangle.y < flick.contentY)
                    flick.contentY = cursorRectangle.y
                else if (cursorRectangle.y + cursorRectangle.height > flick.contentY + flick.height)
                    flick.contentY = cursorRectangle.y + cursorRectangle.height - flick.height
            }
            Keys.onReturnPressed: event => {
                if (event.modifiers & Qt.ShiftModifier) {
                    event.accepted = false
                } else {
                    root.submitted()
                }
            }
            Keys.onEnterPressed: root.submitted()

            Text {
                x: area.leftPadding
                visible: area.text === ""
                text: area.placeholderText
                font: area.font
                color: area.placeholderTextColor
            }
        }
    }
}
