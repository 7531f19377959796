import QtQuick
import QtQuick.Templates as T
import Vellamor.UI

// The popover of the pick lists: opens just below `anchorItem`, centred on it and kept
// inside the window, on the page colour with a hairline border; Escape or a click outside
// closes it.
T.Popup {
    id: root

    property Item anchorItem

    parent: anchorItem
    x: anchorItem ? Math.round((anchorItem.width - width) / 2) : 0
    y: anchorItem ? anchorItem.height + 6 : 0
    margins: 8
    padding: 1
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    background: Rectangle {
        color: Vellamor.palette.contentBackground
        radius: 10
        border.width: 1
        border.color: Vellamor.palette.line
    }
}
