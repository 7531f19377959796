import QtQuick
import QtQuick.Templates as T
import Vellamor.UI

// The popover of the pick lists: opens just below `anchorItem`, or just above it when it
// only fits there (near the window's bottom), centred on it and kept inside the window
// without covering it; on the page colour with a hairline border. Escape or a click
// outside closes it.
T.Popup {
    id: root

    property Item anchorItem
    // Chosen each time it opens, from the room below and above the anchor.
    property bool opensAbove: false
    readonly property real gap: 6

    parent: anchorItem
    x: anchorItem ? Math.round((anchorItem.width - width) / 2) : 0
    y: !anchorItem ? 0 : opensAbove ? -height - gap : anchorItem.height + gap
    margins: 8
    padding: 1
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    // Below when it fits, else above when it fits there, else on the side with more room.
    onAboutToShow: {
        const window = anchorItem ? anchorItem.Window.window : null
        if (!window) {
            opensAbove = false
            return
        }
        const top = anchorItem.mapToItem(null, 0, 0).y
        const below = window.height - margins - (top + anchorItem.height + gap)
        const above = top - gap - margins
        opensAbove = implicitHeight > below && (implicitHeight <= above || above > below)
    }

    background: Rectangle {
        color: Vellamor.palette.contentBackground
        radius: 10
        border.width: 1
        border.color: Vellamor.palette.line
    }
}
