import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellamor
import Vellamor.UI

// The window's content: the sidebar, a hairline, and the selected screen. Each screen has
// its own loader, active only while the screen is selected, so a screen starts afresh each
// time it is shown. A failed action's message waits in an alert until dismissed.
//
// The keyboard focus leaves a screen that goes away for the screens' area, where Tab
// enters the new screen at its first control and Shift+Tab goes back to the sidebar; a
// screen chosen from the sidebar by keyboard leaves the focus in the sidebar.
Rectangle {
    id: root

    readonly property var palette_: Vellamor.palette

    color: palette_.contentBackground

    Rectangle {
        id: sidebarColumn
        objectName: "sidebarColumn"
        width: 248
        height: parent.height
        color: root.palette_.background

        Sidebar {
            objectName: "sidebar"
            anchors.fill: parent
        }
    }

    Rectangle {
        objectName: "hairline"
        x: sidebarColumn.width
        width: 1
        height: parent.height
        color: root.palette_.line
    }

    // The screens are laid out for at least the width the window's usual least size leaves
    // them; a narrower window (a small or scaled screen) scrolls them sideways instead.
    Flickable {
        id: screens
        objectName: "screens"
        x: sidebarColumn.width + 1
        width: parent.width - x
        height: parent.height
        // 980: the window's usual least width (MainWindow).
        contentWidth: Math.max(width, 980 - x)
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
        Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)

        Connections {
            target: Navigation

            function onSelectionChanged() {
                for (let item = root.Window.activeFocusItem; item; item = item.parent) {
                    if (item === sidebarColumn)
                        return
                }
                screens.forceActiveFocus()
            }
        }

        ScrollBar.horizontal: ScrollBar {
            objectName: "screensScrollBar"
            policy: screens.contentWidth > screens.width ? ScrollBar.AlwaysOn
                                                         : ScrollBar.AlwaysOff
        }

        Repeater {
            model: ScreenCatalog.all

            Loader {
                id: screenLoader

                required property int modelData

                objectName: "screen." + ScreenCatalog.title(screenLoader.modelData)
                anchors.fill: parent
                active: Navigation.selection === screenLoader.modelData
                visible: active

                // Inactive loaders keep the source and load it afresh on each activation.
                Component.onCompleted: setSource(ScreenCatalog.source(screenLoader.modelData))
            }
        }
    }

    MessageAlert {
        objectName: "messageAlert"
        anchors.centerIn: parent
    }
}
