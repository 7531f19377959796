import QtQuick
import QtQuick.Controls

// A menu of the window's menu bar: its items drawn as MenuCommand (name and shortcut), and
// the menu as wide as its widest item.
Menu {
    id: root

    implicitWidth: {
        let widest = implicitBackgroundWidth
        for (let i = 0; i < count; ++i) {
            const item = itemAt(i)
            if (item)
                widest = Math.max(widest, item.implicitWidth)
        }
        return widest + leftPadding + rightPadding
    }

    delegate: MenuCommand {}
}
