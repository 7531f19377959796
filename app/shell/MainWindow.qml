import QtQuick
import QtQuick.Controls
import Vellamor
import Vellamor.UI

// The app's one window: the menu bar with its commands and shortcuts above the themed root
// view. Closing it ends the app unless the app lives on in the system tray.
ApplicationWindow {
    id: window

    readonly property var palette_: themed.Vellamor.palette
    // True once the first frame is drawn: what that frame does not show waits for it.
    property bool firstFrameShown: false

    objectName: "mainWindow"
    title: "Vellamor"
    color: palette_.contentBackground
    // The menu bar and the popups shown over the window's overlay draw in the theme too.
    Vellamor.palette: palette_

    function show(screen) {
        if (Navigation.selection !== screen)
            Navigation.selection = screen
    }

    // The menus' rows are made once the first frame is drawn, which they are no part of;
    // their actions, with the shortcuts, exist from the start.
    function addRows(menu) {
        for (let i = 0; i < menu.rows.length; ++i) {
            const row = menu.rows[i]
            if (row instanceof Action)
                menu.addAction(row)
            else
                menu.addItem(row)
        }
    }

    onFirstFrameShownChanged: {
        addRows(fileMenu)
        // Gone without an update feed.
        if (helpMenu)
            addRows(helpMenu)
    }

    menuBar: MenuBar {
        id: menus
        objectName: "menuBar"

        // Qt 6.4 keeps a title highlighted after its menu closed while the pointer was on
        // it (as after a click), until the app quits; a title stays lit only while its menu
        // is open.
        function dimClosedTitles() {
            for (let i = 0; i < count; ++i) {
                const title = itemAt(i)
                if (title.highlighted && !title.menu.visible)
                    title.highlighted = false
            }
        }

        MenuStyle {
            id: fileMenu
            // Shown over the window's overlay, outside the themed root.
            Vellamor.palette: window.palette_
            onClosed: menus.dimClosedTitles()
            title: qsTr("&File")

            property list<QtObject> rows: [
                Action {
                    objectName: "menu.syncBanks"
                    text: qsTr("Sync Banks Now")
                    shortcut: "Ctrl+R"
                    onTriggered: AppModel.syncBanks()
                },
                Action {
                    objectName: "menu.importCSV"
                    text: qsTr("Import CSV…")
                    onTriggered: {
                        window.show(Screens.Settings)
                        Navigation.wantsCSVImport = true
                    }
                },
                MenuSeparatorStyle {},
                Action {
                    objectName: "menu.settings"
                    text: qsTr("Settings…")
                    shortcut: "Ctrl+,"
                    onTriggered: window.show(Screens.Settings)
                },
                MenuSeparatorStyle {},
                Action {
                    objectName: "menu.quit"
                    text: qsTr("Quit Vellamor")
                    shortcut: "Ctrl+Q"
                    onTriggered: Qt.quit()
                }
            ]
        }

        MenuStyle {
            id: viewMenu
            // Shown over the window's overlay, outside the themed root.
            Vellamor.palette: window.palette_
            onClosed: menus.dimClosedTitles()
            title: qsTr("&View")

            // Overview to Ask on Ctrl+1 … Ctrl+9; agents and settings have no number.
            Instantiator {
                active: window.firstFrameShown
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
            // Shown over the window's overlay, outside the themed root.
            Vellamor.palette: window.palette_
            onClosed: menus.dimClosedTitles()
            title: qsTr("&Help")

            property list<QtObject> rows: [
                Action {
                    objectName: "menu.checkForUpdates"
                    text: qsTr("Check for Updates…")
                    enabled: AppUpdates.canCheck
                    onTriggered: AppUpdates.checkForUpdates()
                }
            ]
        }

        // Without an update feed the help menu would stand empty.
        Component.onCompleted: if (!AppUpdates.available) removeMenu(helpMenu)
    }

    // Above everything, popups included.
    FocusRing {
        objectName: "focusFrame"
        parent: window.Overlay.overlay
        z: 1000000
        color: window.palette_.focusRing
    }

    // Sizes within the screen's available area: a small or scaled screen offers less.
    WindowFit {
        window: window
        size: Qt.size(1280, 820)
        minimumSize: Qt.size(980, 640)
    }

    ThemedRoot {
        id: themed
        objectName: "themedRoot"
        anchors.fill: parent

        ContentView {
            objectName: "contentView"
            anchors.fill: parent
        }

        // The weekly support request over the content, when this build has it. Its first
        // check comes long after the window is up.
        Loader {
            objectName: "supportReminderLoader"
            anchors.fill: parent
            active: window.firstFrameShown
            asynchronous: true
            source: ScreenCatalog.view("SupportReminder")
        }
    }

    // afterAnimating comes on this thread just before a frame is drawn; the change waits for
    // the next turn of the event loop, after that frame.
    Connections {
        target: window
        enabled: !window.firstFrameShown

        function onAfterAnimating() {
            // callLater is a method, which the linter cannot tell.
            // qmllint disable
            Qt.callLater(() => window.firstFrameShown = true)
            // qmllint enable
        }
    }
}
