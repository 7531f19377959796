import QtQuick
import QtQuick.Templates as T
import Vellamor.UI

// A menu in the theme: a surface card with a hairline border and the kit's text, as wide
// as its widest shown item (an item shown or renamed later widens it), kept 8 points
// inside the window. Actions and submenus become MenuItemStyle rows.
T.Menu {
    id: root

    readonly property var palette_: Vellamor.palette
    // Read over every item, so that the binding follows their widths and visibility.
    readonly property real widestItem: {
        let widest = 0
        for (let i = 0; i < count; ++i) {
            const item = itemAt(i)
            if (item && item.visible)
                widest = Math.max(widest, item.implicitWidth)
        }
        return widest
    }

    implicitWidth: Math.max(160, widestItem + leftPadding + rightPadding)
    implicitHeight: contentHeight + topPadding + bottomPadding
    margins: 8
    padding: 4
    overlap: 4
    font: palette_.textFont(13, Font.Normal)

    delegate: MenuItemStyle {}

    contentItem: ListView {
        implicitHeight: contentHeight
        model: root.contentModel
        interactive: contentHeight > height
        clip: true
        currentIndex: root.currentIndex
    }

    background: Rectangle {
        objectName: "menuBackground"
        color: root.palette_.surface
        radius: 8
        border.width: 1
        border.color: root.palette_.line
    }
}
