pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Vellamor.UI

// A line of the month table: the month, then four figures in columns 110 wide. The header
// sets its texts in muted semibold; a month line in figures, its Kept cell in `keptColor`.
Item {
    id: root

    property bool header: false
    property string first
    property string income
    property string spend
    property string kept
    property string saved
    property color keptColor: Vellamor.palette.text

    readonly property font rowFont: header ? Vellamor.palette.textFont(11, Font.DemiBold)
                                           : Vellamor.palette.numberFont(12, Font.Normal)
    readonly property color ink: header ? Vellamor.palette.secondaryText : Vellamor.palette.text
    readonly property real verticalInset: header ? 9 : 8

    implicitHeight: cells.implicitHeight + 2 * verticalInset
    Layout.fillWidth: true

    RowLayout {
        id: cells
        x: 14
        y: root.verticalInset
        width: root.width - 28
        spacing: 0

        Text {
            objectName: "cellMonth"
            text: root.first
            color: root.ink
            font: root.rowFont
            elide: Text.ElideRight
            Layout.fillWidth: true
        }

        Repeater {
            model: [root.income, root.spend, root.kept, root.saved]

            Text {
                required property string modelData
                required property int index
                objectName: "cell" + index
                text: modelData
                color: root.header ? root.ink
                                   : index === 2 ? Vellamor.palette.readable(root.keptColor)
                                                 : Vellamor.palette.text
                font: root.rowFont
                horizontalAlignment: Text.AlignRight
                Layout.preferredWidth: 110
            }
        }
    }
}
