import QtQuick
import QtQuick.Templates as T
import Vellamor.UI

// A button drawn in the primary style, for the main action of a place: its label (an
// optional symbol and the text) on a filled capsule — the accent in afterhours and
// evergreen, the text colour in almanac. Held down, it is drawn at 0.8 opacity.
T.Button {
    id: control

    // An optional symbol before the text.
    property string symbol

    readonly property bool almanac: Vellamor.palette.isAlmanac
    readonly property color labelColor: almanac ? Vellamor.palette.contentBackground
                                                : Vellamor.palette.onAccent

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
        color: control.labelColor
    }

    background: Rectangle {
        objectName: "buttonFill"
        radius: height / 2
        // Deepened where the label would not stand out from the accent (afterhours dark).
        color: Vellamor.palette.legibleFill(control.almanac ? Vellamor.palette.text
                                                            : Vellamor.palette.accent,
                                            control.labelColor)
    }
}
