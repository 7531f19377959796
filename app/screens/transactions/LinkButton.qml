import QtQuick
import QtQuick.Templates as T
import Vellamor.UI
import Vellamor.Transactions

// A plain button: its text in the accent colour, no chrome.
T.AbstractButton {
    id: root

    property real size: 12
    property int weight: Font.DemiBold

    hoverEnabled: true
    implicitWidth: contentItem.implicitWidth
    implicitHeight: contentItem.implicitHeight
    opacity: !enabled ? 0.5 : down ? 0.7 : 1
    Accessible.role: Accessible.Button
    Accessible.name: text

    contentItem: Text {
        objectName: "linkText"
        text: root.text
        color: Vellamor.palette.readable(Vellamor.palette.accent)
        font: Vellamor.palette.textFont(root.size, root.weight)
        maximumLineCount: 1
    }
}
