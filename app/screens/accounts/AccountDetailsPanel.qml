import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellamor.Accounts
import Vellamor.UI

// The lower half of an open account row: the balance of the last 60 days and the
// account's settings, each written as it changes.
ColumnLayout {
    id: root
    objectName: "accountDetails"

    required property AccountsModel accounts
    required property string accountID
    required property netWorthSeries chart
    required property bool hasChart
    required property string nickname
    required property int kind
    required property bool hidden
    required property bool balanceEditable
    required property string balanceField

    spacing: 12

    NetWorthChart {
        objectName: "accountChart"
        visible: root.hasChart
        series: root.chart
        Layout.fillWidth: true
        Layout.preferredHeight: 120
    }

    // The fields give way in a narrow window, down to what shows their text.
    RowLayout {
        spacing: 8
        Layout.fillWidth: true

        SettingsField {
            objectName: "accountNickname"
            value: root.nickname
            placeholder: qsTr("Nickname")
            Layout.fillWidth: true
            Layout.minimumWidth: 110
            Layout.preferredWidth: 200
            Layout.maximumWidth: 200
            onEdited: text => root.accounts.setNickname(root.accountID, text)
        }

        KindPicker {
            objectName: "accountKind"
            options: root.accounts.kindOptions
            selection: root.kind
            Layout.fillWidth: true
            Layout.minimumWidth: 110
            Layout.preferredWidth: 200
            Layout.maximumWidth: 200
            onActivated: value => root.accounts.setKind(root.accountID, value)
        }

        ToggleSwitch {
            objectName: "accountHidden"
            text: qsTr("Hide from totals")
            checked: root.hidden
            onToggled: root.accounts.setHidden(root.accountID, checked)
        }

        SettingsField {
            id: balance
            objectName: "accountBalance"
            visible: root.balanceEditable
            value: root.balanceField
            placeholder: qsTr("Balance")
            tooltip: qsTr("Imported accounts have no live balance; type it here")
            Layout.fillWidth: true
            Layout.minimumWidth: 90
            Layout.preferredWidth: 120
            Layout.maximumWidth: 120
            ToolTip.visible: hovered.hovered
            ToolTip.text: tooltip
            ToolTip.delay: 600
            // Text that is not an amount changes nothing: the field shows the stored value.
            onAccepted: text => {
                if (!root.accounts.setBalance(root.accountID, text))
                    balance.input.text = root.balanceField
            }

            HoverHandler {
                id: hovered
            }
        }

        Item {
            Layout.fillWidth: true
        }

        SecondaryButtonStyle {
            objectName: "accountTransactions"
            text: qsTr("Transactions")
            onClicked: root.accounts.openTransactions(root.accountID)
        }
    }
}
