import QtQuick
import QtQuick.Layouts
import Vellamor
import Vellamor.UI
import Vellamor.Settings

// The settings page: seven sections in a column at most 760 points wide — Appearance,
// Connections, Ask, iCloud and iPhone with the agents row, Your data, Support and About —
// with the CSV importer and the Plaid Link sheet that belong to the whole page. Its state
// starts afresh each time the page is shown.
ScreenScaffold {
    id: root
    objectName: "settingsScreen"
    title: "Settings"

    SettingsModel {
        id: settings
    }

    // What the importer does with the file the user chose.
    function importFrom(file) { connections.importCSV(file) }

    // Held by a property rather than as a child: the linter cannot see that a model whose base
    // is a template is a QObject, so it refuses it in the default property.
    readonly property ConnectionsModel connections_: ConnectionsModel {
        id: connections
        settings: settings
    }

    SupportModel {
        id: support
    }

    ColumnLayout {
        objectName: "settingsColumn"
        Layout.fillWidth: true
        Layout.maximumWidth: 760
        Layout.alignment: Qt.AlignLeft
        spacing: 24

        AppearanceSection {
            settings: settings
            Layout.fillWidth: true
        }

        ConnectionsSection {
            id: connectionsSection
            settings: settings
            connections: connections
            onChooseFile: importer.open()
            Layout.fillWidth: true
        }

        AskSection {
            Layout.fillWidth: true
        }

        CloudSection {
            settings: settings
            Layout.fillWidth: true
        }

        DataSection {
            Layout.fillWidth: true
        }

        SupportSection {
            support: support
            Layout.fillWidth: true
        }

        AboutSection {
            settings: settings
            support: support
            Layout.fillWidth: true
        }
    }

    FilePanel {
        id: importer
        objectName: "csvImporter"
        mode: FilePanel.OpenFile
        place: "imports"
        title: "Import a CSV"
        nameFilters: ["CSV files (*.csv *.CSV)", "Text files (*.txt *.TXT)"]
        onChosen: file => root.importFrom(file)
    }

    // A Link session while a link token waits; closing it in any way clears the token. The
    // web pages load only when needed: their module and the web engine with the first of
    // them.
    Loader {
        id: plaidLink
        objectName: "plaidLinkLoader"
        active: connections.plaidLinkToken !== ""
        onActiveChanged: {
            if (!active) return
            const failure = WebPages.load()
            if (failure !== "") {
                AppModel.setMessage(failure)
                connections.finishPlaidLink("", "", connectionsSection.plaidEnvironment)
                return
            }
            setSource("qrc:/qt/qml/Vellamor/Web/PlaidLinkSheet.qml",
                      { token: connections.plaidLinkToken, visible: true })
        }

        Connections {
            target: plaidLink.item
            function onDone(publicToken, institution) {
                connections.finishPlaidLink(publicToken, institution,
                                            connectionsSection.plaidEnvironment)
            }
        }
    }

    // The Coinbase sign-in window while a sign-in waits for its return.
    Loader {
        id: coinbaseSignIn
        objectName: "coinbaseSignInLoader"
        active: connections.coinbaseSignInURL !== ""
        onActiveChanged: {
            if (!active) return
            const failure = WebPages.load()
            if (failure !== "") {
                connections.finishCoinbaseSignIn("", failure)
                return
            }
            setSource("qrc:/qt/qml/Vellamor/Web/CoinbaseSignInWindow.qml",
                      { address: connections.coinbaseSignInURL, visible: true })
        }

        Connections {
            target: coinbaseSignIn.item
            function onDone(callbackURL, failure) {
                connections.finishCoinbaseSignIn(callbackURL, failure)
            }
        }
    }

    // The app's "Import CSV…" asks through Navigation; shown or already waiting, it opens
    // the importer and is cleared.
    Connections {
        target: Navigation
        function onWantsCSVImportChanged() {
            if (settings.takeCSVImportRequest())
                importer.open()
        }
    }

    Component.onCompleted: if (settings.takeCSVImportRequest()) importer.open()
}
