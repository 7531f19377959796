import QtQuick
import QtQuick.Layouts
import Vellamor.UI
import Vellamor.Settings

// Coinbase, read-only: sign in on Coinbase's page when the sign-in service answers, or
// paste an API key (its name and private key, or the whole downloaded JSON file). The
// fields are emptied the moment "Connect" is pressed.
ColumnLayout {
    id: root
    objectName: "coinbaseContent"

    required property ConnectionsModel connections

    spacing: 8

    Component.onCompleted: connections.checkCoinbaseSignIn()

    RowLayout {
        Layout.fillWidth: true

        SettingsText {
            text: "Coinbase"
            size: 13
            weight: Font.DemiBold
            Layout.fillWidth: true
        }
        PrimaryButtonStyle {
            objectName: "coinbase.signin"
            visible: root.connections.coinbaseSignInReady
            symbol: "person.badge.key"
            text: "Sign in with Coinbase"
            onClicked: root.connections.signInWithCoinbase()
        }
    }

    SettingsText {
        text: "Vellamor reads your coins and your Coinbase cash, read-only. It can't trade or "
              + "move money, and your key stays in this Mac's Keychain."
        muted: true
        Layout.fillWidth: true
    }

    SettingsText {
        objectName: "coinbase.keyHelp"
        text: (root.connections.coinbaseSignInReady ? "Or use your own API key: at "
                                                    : "At ")
              + "portal.cdp.coinbase.com → API Keys, create a Secret API key with only View "
              + "permission, then paste its name and private key, or the whole downloaded "
              + "JSON file."
        size: 11
        muted: true
        Layout.fillWidth: true
    }

    RowLayout {
        spacing: 8
        Layout.fillWidth: true

        SettingsField {
            id: keyName
            objectName: "coinbase.name"
            placeholderText: "Key name (organizations/…/apiKeys/…), or paste the JSON"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
        }
        SettingsField {
            id: privateKey
            objectName: "coinbase.secret"
            placeholderText: "Private key"
            echoMode: TextInput.Password
            Layout.preferredWidth: 200
            Layout.alignment: Qt.AlignTop
        }
        SecondaryButtonStyle {
            objectName: "coinbase.connect"
            text: "Connect"
            enabled: root.connections.canConnectCoinbase(keyName.text, privateKey.text)
            Layout.alignment: Qt.AlignTop
            onClicked: {
                const name = keyName.text
                const key = privateKey.text
                keyName.clear()
                privateKey.clear()
                root.connections.connectCoinbaseKey(name, key)
            }
        }
    }
}
