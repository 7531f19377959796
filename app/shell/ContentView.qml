import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellamor
import Vellamor.UI

// The window's content: the sidebar, a hairline, and the selected screen. Each screen has
// its own loader, active only while the screen is selected, so a screen starts afresh each
// time it is shown. A failed action's message waits in an alert until dismissed.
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

    Item {
        id: screens
        objectName: "screens"
        x: sidebarColumn.width + 1
        width: parent.width - x
        height: parent.height

        Repeater {
            model: ScreenCatalog.all

            Loader {
                required property int modelData

                objectName: "screen." + ScreenCatalog.title(modelData)
                anchors.fill: parent
                active: Navigation.selection === modelData
                visible: active

                // Inactive loaders keep the source and load it afresh on each activation.
                Component.onCompleted: setSource(ScreenCatalog.source(modelData))
            }
        }
    }

    MessageAlert {
        objectName: "messageAlert"
        anchors.centerIn: parent
    }
}
