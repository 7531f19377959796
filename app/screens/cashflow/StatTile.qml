import QtQuick
import QtQuick.Layouts
import Vellamor.UI

// One average of the window: its label over its figure.
Panel {
    id: root

    property string label
    property string value
    property int tone: MoneyTone.Text

    padding: 16

    ColumnLayout {
        spacing: 4
        Layout.fillWidth: true

        Text {
            text: root.label
            color: Vellamor.palette.secondaryText
            font: Vellamor.palette.textFont(11, Font.DemiBold)
            elide: Text.ElideRight
            Layout.fillWidth: true
        }

        Text {
            objectName: "statValue"
            text: root.value
            color: Vellamor.palette.readable(Vellamor.palette.toneColor(root.tone))
            font: Vellamor.palette.numberFont(20, Font.DemiBold, Vellamor.palette.numberTracking)
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
    }
}
