import QtQuick
import QtQuick.Templates as T
import Vellamor.UI

// A button drawn in the secondary style: its label in the text colour on a surface capsule
// outlined by a hairline, alike in every theme. Held down, it is drawn at 0.8 opacity.
T.Button {
    id: control

    // An optional symbol before the text.
    property string symbol

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    leftPadding: 14
    rightPadding: 14
    topPadding: 7
    bottomPadding: 7
    font: Vellamor.palette.textFont(13, Font.DemiBold)
    opacity: down ? 0.8 : 1
    baselineOffset: contentItem.y + contentItem.baselineOffset

    contentItem: ButtonLabel {
        symbol: control.symbol
        text: control.text
        font: control.font
        color: Vellamor.palette.text
    }

    background: Rectangle {
        objectName: "buttonFill"
        radius: height / 2
        color: Vellamor.palette.surface
        border.width: 1
        border.color: Vellamor.palette.line
    }
}
