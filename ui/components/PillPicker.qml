pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Templates as T
import Vellamor.UI

// A row of pill segments for choosing one of a few values. `options` lists
// { value, title } in display order; a segment is shown selected when its value equals
// `selection`. Choosing a segment emits activated(value), also when it is already selected;
// the owner of the choice writes it back, so the picker's selection stays bound to it:
//
//   PillPicker { options: …; selection: model.range; onActivated: v => model.range = v }
Item {
    id: root

    property var options: []
    property var selection
    signal activated(var value)

    readonly property bool almanac: Vellamor.palette.isAlmanac

    implicitWidth: row.implicitWidth + 4
    implicitHeight: row.implicitHeight + 4

    Rectangle {
        objectName: "pickerCapsule"
        anchors.fill: parent
        radius: height / 2
        color: Vellamor.palette.surface
    }

    Row {
        id: row
        x: 2
        y: 2
        spacing: 2

        Repeater {
            model: root.options

            delegate: T.AbstractButton {
                id: segment

                required property var modelData
                required property int index
                readonly property bool selected: modelData.value === root.selection

                objectName: "pillSegment" + index
                implicitWidth: implicitContentWidth + leftPadding + rightPadding
                implicitHeight: implicitContentHeight + topPadding + bottomPadding
                leftPadding: 10
                rightPadding: 10
                topPadding: 4
                bottomPadding: 4
                text: modelData.title
                Accessible.role: Accessible.RadioButton
                Accessible.checkable: true
                Accessible.checked: selected
                onClicked: root.activated(modelData.value)

                contentItem: Text {
                    objectName: "pillTitle"
                    text: segment.text
                    font: Vellamor.palette.textFont(11, Font.Bold)
                    color: !segment.selected ? Vellamor.palette.secondaryText
                           : root.almanac ? Vellamor.palette.contentBackground
                                          : Vellamor.palette.onAccent
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }

                background: Rectangle {
                    objectName: "pillFill"
                    radius: height / 2
                    visible: segment.selected
                    color: root.almanac ? Vellamor.palette.text : Vellamor.palette.accent
                }
            }
        }
    }
}
