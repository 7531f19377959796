import QtQuick
import Vellamor.UI

// The label of the kit's buttons: an optional symbol, then the text, on one line.
Row {
    id: root

    property string symbol
    property string text
    property font font
    property color color

    spacing: 5
    baselineOffset: label.y + label.baselineOffset

    SymbolImage {
        objectName: "buttonSymbol"
        visible: root.symbol !== ""
        anchors.verticalCenter: parent.verticalCenter
        name: root.symbol
        size: root.font.pixelSize
        color: root.color
    }

    Text {
        id: label
        objectName: "buttonText"
        visible: root.text !== ""
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        font: root.font
        color: root.color
        maximumLineCount: 1
    }
}
