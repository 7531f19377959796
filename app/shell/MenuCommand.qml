import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T

// One item of the window's menus: its name exactly as written (an ampersand shows as one)
// and, at the right, the shortcut of its action. The menus' items carry no mnemonics.
T.MenuItem {
    id: control

    // The action's shortcut as written ("Ctrl+R"); empty for none.
    readonly property string shortcutText: action && action.shortcut !== undefined
                                           ? String(action.shortcut) : ""

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: 6
    leftPadding: 12
    rightPadding: 12

    contentItem: RowLayout {
        spacing: 24

        Text {
            objectName: "menuItemText"
            text: control.text
            font: control.font
            color: control.palette.windowText
            elide: Text.ElideRight
            Layout.fillWidth: true
        }

        Text {
            objectName: "menuItemShortcut"
            visible: text !== ""
            text: control.shortcutText
            font: control.font
            color: control.palette.placeholderText
        }
    }

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 40
        x: 1
        y: 1
        width: control.width - 2
        height: control.height - 2
        color: control.down ? control.palette.midlight
                            : control.highlighted ? control.palette.light : "transparent"
    }
}
