pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellamor.UI
import Vellamor.Settings

// Connections: the data sources with Sync and Remove, the SimpleFIN Bridge, Plaid and
// Coinbase panels, the CSV import, the Apple Wallet note and the sync interval. The action
// in progress shows beside the header.
ColumnLayout {
    id: root
    objectName: "connectionsSection"

    required property SettingsModel settings
    required property ConnectionsModel connections

    // The Plaid environment chosen in the panel ("sandbox" or "production").
    readonly property string plaidEnvironment: plaidPanel.environment

    // "Choose file…" was pressed: the page opens its importer.
    signal chooseFile()

    spacing: 12

    SectionHeader {
        title: "Connections"
        Layout.fillWidth: true

        Row {
            objectName: "workingIndicator"
            visible: root.settings.working !== ""
            spacing: 6

            BusyIndicator {
                running: parent.visible
                width: 16
                height: 16
                anchors.verticalCenter: parent.verticalCenter
            }
            SettingsText {
                objectName: "workingLabel"
                text: root.settings.working
                wrapMode: Text.NoWrap
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    SettingsText {
        text: "Bank sync runs on this Mac only, straight to your bank's data provider with your "
              + "own credentials. Credentials stay in your Keychain."
        muted: true
        Layout.fillWidth: true
    }

    Repeater {
        model: root.connections

        ConnectionRow {
            Layout.fillWidth: true
            onSyncRequested: root.connections.syncConnection(connectionId)
            onRemoveRequested: root.connections.removeConnection(connectionId)
        }
    }

    Panel {
        objectName: "simplefinPanel"
        Layout.fillWidth: true

        ColumnLayout {
            spacing: 8
            Layout.fillWidth: true

            SettingsText {
                text: "SimpleFIN Bridge"
                size: 13
                weight: Font.DemiBold
            }
            SettingsText {
                text: "Make a setup token at bridge.simplefin.org (SimpleFIN → My Account → "
                      + "Connect an app), then paste it here. It works with most US banks for "
                      + "$15 a year, paid to SimpleFIN."
                muted: true
                Layout.fillWidth: true
            }
            RowLayout {
                spacing: 8
                Layout.fillWidth: true

                SettingsField {
                    id: simplefinToken
                    objectName: "simplefin.token"
                    placeholderText: "Setup token"
                    echoMode: TextInput.Password
                    Layout.fillWidth: true
                }
                PrimaryButtonStyle {
                    objectName: "simplefin.connect"
                    text: "Connect"
                    enabled: simplefinToken.text !== ""
                    onClicked: {
                        // Taken from the field before anything is sent.
                        const token = simplefinToken.text
                        simplefinToken.clear()
                        root.connections.connectSimpleFIN(token)
                    }
                }
                SecondaryButtonStyle {
                    objectName: "simplefin.demo"
                    text: "Try the demo bank"
                    onClicked: root.connections.loadSimpleFINDemo()
                }
            }
        }
    }

    Panel {
        objectName: "plaidPanel"
        Layout.fillWidth: true

        PlaidPanel {
            id: plaidPanel
            connections: root.connections
            Layout.fillWidth: true
        }
    }

    Panel {
        objectName: "coinbasePanel"
        Layout.fillWidth: true

        CoinbasePanel {
            connections: root.connections
            Layout.fillWidth: true
        }
    }

    Panel {
        objectName: "csvPanel"
        Layout.fillWidth: true

        RowLayout {
            spacing: 12
            Layout.fillWidth: true

            ColumnLayout {
                spacing: 4
                Layout.fillWidth: true

                SettingsText {
                    text: "Import a CSV"
                    size: 13
                    weight: Font.DemiBold
                }
                SettingsText {
                    text: "Bring your history from another money app (a Copilot Money export "
                          + "keeps its categories, tags, notes and reviewed state) or a bank's "
                          + "CSV download."
                    muted: true
                    Layout.fillWidth: true
                }
            }
            SecondaryButtonStyle {
                objectName: "csv.choose"
                text: "Choose file…"
                onClicked: root.chooseFile()
            }
        }
    }

    Panel {
        objectName: "walletPanel"
        Layout.fillWidth: true

        ColumnLayout {
            spacing: 4
            Layout.fillWidth: true

            SettingsText {
                text: "Apple Card, Apple Cash and Savings"
                size: 13
                weight: Font.DemiBold
            }
            SettingsText {
                text: "Open Vellamor on your iPhone and turn on Apple Wallet in Settings. The "
                      + "iPhone reads them with your permission and shares them with this Mac "
                      + "through iCloud."
                muted: true
                Layout.fillWidth: true
            }
        }
    }

    RowLayout {
        objectName: "syncIntervalRow"
        spacing: 8

        SettingsText {
            text: "Sync every"
            size: 13
        }
        PillPicker {
            objectName: "syncIntervalPicker"
            options: root.connections.intervalOptions
            selection: root.connections.syncEveryHours
            onActivated: value => root.connections.setSyncEveryHours(value)
        }
        SettingsText {
            text: "while Vellamor is open"
            size: 13
            muted: true
        }
    }
}
