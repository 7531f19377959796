pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Vellamor
import Vellamor.Accounts
import Vellamor.UI

// Every account by group under the assets, debts and net-worth cards; a row opens in place
// onto the account's balance history and settings.
ScreenScaffold {
    id: root
    objectName: "accountsScreen"

    readonly property AccountsModel accounts: AccountsModel {}
    // The first result of the page's model has arrived.
    readonly property bool ready: accounts.ready

    title: qsTr("Accounts")
    subtitle: accounts.subtitle
    controls: [
        SecondaryButtonStyle {
            objectName: "addAccount"
            text: qsTr("Add account")
            onClicked: Navigation.selection = Screens.Settings
        }
    ]

    ConnectFirst {
        visible: root.accounts.ready && root.accounts.connectFirst
        Layout.bottomMargin: 28
    }

    ColumnLayout {
        objectName: "accountsContent"
        spacing: 28
        Layout.fillWidth: true

        RowLayout {
            spacing: 14
            Layout.fillWidth: true

            Repeater {
                model: [
                    { title: qsTr("Assets"), amount: root.accounts.assets, colored: false },
                    { title: qsTr("Debts"), amount: root.accounts.debts, colored: true },
                    { title: qsTr("Net worth"), amount: root.accounts.netWorth, colored: false }
                ]

                Panel {
                    id: totalCard
                    required property var modelData
                    objectName: "accountsCard." + modelData.title
                    padding: 16
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1

                    ColumnLayout {
                        spacing: 4
                        Layout.fillWidth: true

                        Text {
                            text: totalCard.modelData.title
                            color: Vellamor.palette.secondaryText
                            font: Vellamor.palette.textFont(12, Font.Medium)
                        }

                        MoneyText {
                            objectName: "cardAmount"
                            value: totalCard.modelData.amount
                            size: 22
                            colored: totalCard.modelData.colored
                            weight: Font.DemiBold
                        }
                    }
                }
            }
        }

        ColumnLayout {
            objectName: "accountsList"
            spacing: 10
            Layout.fillWidth: true

            Repeater {
                model: root.accounts.accounts

                AccountRow {
                    accounts: root.accounts
                }
            }
        }
    }
}
