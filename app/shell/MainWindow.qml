import QtQuick
import QtQuick.Controls
import Vellamor
import Vellamor.UI

// The app's one window: the menu bar with its commands and shortcuts above the themed root
// view. Closing it ends the app unless the app lives on in the system tray.
ApplicationWindow {
    id: window

    readonly property var palette_: themed.Vellamor.palette

    objectName: "mainWindow"
    title: "Vellamor"
    width: 1280
    height: 820
    minimumWidth: 980
    minimumHeight: 640
    color: palette_.contentBackground
    // The menu bar and the popups shown over the window's overlay draw in the theme too.
    Vellamor.palette: palette_

    function show(screen) {
        if (Navigation.selection !== screen)
            Navigation.selection = screen
    }

    menuBar: MenuBar {
        id: menus
        objectName: "menuBar"

        MenuStyle {
            title: qsTr("&File")

            Action {
                objectName: "menu.syncBanks"
                text: qsTr("Sync Banks Now")
                shortcut: "Ctrl+R"
                onTriggered: AppModel.syncBanks()
            }
            Action {
                objectName: "menu.importCSV"
                text: qsTr("Import CSV…")
                onTriggered: {
                    window.show(Screens.Settings)
                    Navigation.wantsCSVImport = true
                }
            }
            MenuSeparatorStyle {}
            Action {
                objectName: "menu.settings"
                text: qsTr("Settings…")
                shortcut: "Ctrl+,"
                onTriggered: window.show(Screens.Settings)
            }
            MenuSeparatorStyle {}
            Action {
                objectName: "menu.quit"
                text: qsTr("Quit Vellamor")
                shortcut: "Ctrl+Q"
                onTriggered: Qt.quit()
            }
        }

        MenuStyle {
            id: viewMenu
            title: qsTr("&View")

            // Overview to Ask on Ctrl+1 … Ctrl+9; agents and settings have no number.
            Instantiator {
                model: 9
                delegate: Action {
                    required property int index
                    objectName: "menu.screen." + (index + 1)
                    text: ScreenCatalog.title(ScreenCatalog.all[index])
                    shortcut: "Ctrl+" + (index + 1)
                    onTriggered: Navigation.selection = ScreenCatalog.all[index]
                }
                onObjectAdded: (index, object) => viewMenu.insertAction(index, object)
                onObjectRemoved: (index, object) => viewMenu.removeAction(object)
            }
        }

        MenuStyle {
            id: helpMenu
            title: qsTr("&Help")

            Action {
                objectName: "menu.checkForUpdates"
                text: qsTr("Check for Updates…")
                enabled: AppUpdates.canCheck
                onTriggered: AppUpdates.checkForUpdates()
            }
        }

        // Without an update feed the help menu would stand empty.
        Component.onCompleted: if (!AppUpdates.available) removeMenu(helpMenu)
    }

    ThemedRoot {
        id: themed
        objectName: "themedRoot"
        anchors.fill: parent

        ContentView {
            objectName: "contentView"
            anchors.fill: parent
        }

        // The weekly support request over the content, when this build has it.
        Loader {
            objectName: "supportReminderLoader"
            anchors.fill: parent
            source: ScreenCatalog.view("SupportReminder")
        }
    }
}
