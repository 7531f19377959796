pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Vellamor
import Vellamor.Investments
import Vellamor.UI

// The brokerage, retirement and crypto accounts: their combined value and its change over
// the chosen window, a chart of it, a row per account, and every position they reported.
ScreenScaffold {
    id: root
    objectName: "investmentsScreen"

    readonly property InvestmentsModel investments: InvestmentsModel {}
    // The first result of the page's model has arrived.
    readonly property bool ready: investments.ready

    title: qsTr("Investments")
    subtitle: investments.subtitle
    controls: [
        PillPicker {
            objectName: "investmentsRange"
            visible: root.investments.hasAccounts
            options: root.investments.rangeOptions
            selection: root.investments.range
            onActivated: value => root.investments.range = value
        }
    ]

    Panel {
        objectName: "investmentsEmpty"
        visible: root.investments.ready && !root.investments.hasAccounts
        padding: 24
        Layout.fillWidth: true

        ColumnLayout {
            spacing: 12
            Layout.fillWidth: true

            Text {
                text: qsTr("No investment accounts yet")
                color: Vellamor.palette.text
                font: Vellamor.palette.titleFont(18)
                Layout.fillWidth: true
                wrapMode: Text.Wrap
            }

            Text {
                text: qsTr("Add your brokerage (Fidelity, Merrill Edge, Schwab, Vanguard and more) in SimpleFIN Bridge and share it with Vellamor, or connect it with Plaid. Accounts that SimpleFIN sends but Vellamor files under another type can be moved here from Accounts → Type → Investment.")
                color: Vellamor.palette.secondaryText
                font: Vellamor.palette.textFont(13, Font.Normal)
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }

            PrimaryButtonStyle {
                objectName: "connectBrokerage"
                text: qsTr("Connect a brokerage")
                onClicked: Navigation.selection = Screens.Settings
            }
        }
    }

    ColumnLayout {
        objectName: "investmentsContent"
        visible: root.investments.hasAccounts
        spacing: 28
        Layout.fillWidth: true

        Panel {
            objectName: "investmentsTotal"
            padding: 22
            Layout.fillWidth: true

            ColumnLayout {
                spacing: 14
                Layout.fillWidth: true

                RowLayout {
                    spacing: 12
                    Layout.fillWidth: true

                    HeroMoney {
                        objectName: "investmentsHero"
                        value: root.investments.total
                        size: 40
                        Layout.alignment: Qt.AlignBottom
                    }

                    ChangeChip {
                        objectName: "investmentsChange"
                        chip: root.investments.change
                        Layout.alignment: Qt.AlignBottom
                        Layout.bottomMargin: 8
                    }

                    Item {
                        Layout.fillWidth: true
                    }
                }

                Text {
                    text: qsTr("Total across your investment accounts")
                    color: Vellamor.palette.secondaryText
                    font: Vellamor.palette.textFont(12, Font.Normal)
                }

                NetWorthChart {
                    visible: root.investments.series.count >= 2
                    series: root.investments.series
                    Layout.fillWidth: true
                    Layout.preferredHeight: 200
                }
            }
        }

        ColumnLayout {
            spacing: 10
            Layout.fillWidth: true

            SectionHeader {
                title: qsTr("Accounts")
                Layout.fillWidth: true

                Text {
                    objectName: "investmentsChangeHeader"
                    text: root.investments.changeHeader
                    color: Vellamor.palette.secondaryText
                    font: Vellamor.palette.textFont(11, Font.DemiBold)
                }
            }

            Repeater {
                model: root.investments.accounts
                delegate: InvestmentRow {}
            }
        }

        ColumnLayout {
            objectName: "holdings"
            spacing: 10
            Layout.fillWidth: true

            SectionHeader {
                title: qsTr("Holdings")
                Layout.fillWidth: true

                Text {
                    objectName: "positionsCount"
                    visible: root.investments.positionsText !== ""
                    text: root.investments.positionsText
                    color: Vellamor.palette.secondaryText
                    font: Vellamor.palette.textFont(11, Font.DemiBold)
                }
            }

            Panel {
                visible: root.investments.positionsText !== ""
                padding: 6
                Layout.fillWidth: true

                ColumnLayout {
                    spacing: 0
                    Layout.fillWidth: true

                    Repeater {
                        model: root.investments.holdings
                        delegate: PositionRow {}
                    }
                }
            }

            Text {
                objectName: "noPositions"
                visible: root.investments.positionsText === ""
                text: qsTr("Your bank hasn't sent individual positions yet. SimpleFIN Bridge includes them for most brokerages; they show here after the next sync.")
                color: Vellamor.palette.secondaryText
                font: Vellamor.palette.textFont(12, Font.Normal)
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }
    }
}
