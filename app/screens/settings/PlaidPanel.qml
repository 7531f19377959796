import QtQuick
import QtQuick.Layouts
import Vellamor.UI
import Vellamor.Settings

// Plaid with the user's own keys: the keys go to the keychain and are never shown back
// ("Keys saved" tells that a client ID is stored); banks connect through Plaid Link, and
// the sandbox offers Plaid's test bank.
ColumnLayout {
    id: root
    objectName: "plaidContent"

    required property ConnectionsModel connections
    // "sandbox" or "production"; production whenever the page is shown.
    property string environment: "production"

    spacing: 8

    RowLayout {
        Layout.fillWidth: true

        SettingsText {
            text: "Plaid (your own keys)"
            size: 13
            weight: Font.DemiBold
            Layout.fillWidth: true
        }
        Row {
            objectName: "plaidKeysSaved"
            visible: root.connections.plaidKeysSaved
            spacing: 4

            SymbolImage {
                name: "key.fill"
                size: 11
                color: savedText.color
                anchors.verticalCenter: parent.verticalCenter
            }
            SettingsText {
                id: savedText
                text: "Keys saved"
                size: 11
                color: Vellamor.palette.readableOn(Vellamor.palette.positive,
                                                   Vellamor.palette.surface)
                wrapMode: Text.NoWrap
            }
        }
    }

    SettingsText {
        text: "Create a free Plaid account at dashboard.plaid.com, copy your client ID and "
              + "secret (Developers → Keys), and Vellamor talks to Plaid directly. Production "
              + "access is free for personal use with limits set by Plaid."
        muted: true
        Layout.fillWidth: true
    }

    RowLayout {
        spacing: 8
        Layout.fillWidth: true

        SettingsField {
            id: clientID
            objectName: "plaid.clientID"
            placeholderText: "Client ID"
            Layout.fillWidth: true
        }
        SettingsField {
            id: secret
            objectName: "plaid.secret"
            placeholderText: "Secret"
            echoMode: TextInput.Password
            Layout.fillWidth: true
        }
        PillPicker {
            objectName: "plaid.environment"
            options: [{ value: "sandbox", title: "Sandbox" },
                      { value: "production", title: "Production" }]
            selection: root.environment
            onActivated: value => root.environment = value
        }
        SecondaryButtonStyle {
            objectName: "plaid.saveKeys"
            text: "Save keys"
            enabled: root.connections.canSavePlaidKeys(clientID.text, secret.text)
            onClicked: root.connections.savePlaidKeys(clientID.text, secret.text)
        }
    }

    // Connected here rather than through Connections: the linter cannot see that a model whose
    // base is a template is a QObject, so it refuses it as a Connections target.
    Component.onCompleted: root.connections.plaidKeysStored.connect(() => {
        clientID.clear()
        secret.clear()
    })

    RowLayout {
        spacing: 8

        PrimaryButtonStyle {
            objectName: "plaid.link"
            text: "Connect a bank with Plaid"
            onClicked: root.connections.startPlaidLink(root.environment)
        }
        SecondaryButtonStyle {
            objectName: "plaid.testBank"
            visible: root.environment === "sandbox"
            text: "Add Plaid's test bank"
            onClicked: root.connections.addPlaidTestBank()
        }
    }
}
