pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Vellamor
import Vellamor.CashFlow
import Vellamor.UI

// What came in, what went out and what the user kept, month by month over the chosen
// window, with last month's recap.
ScreenScaffold {
    id: root
    objectName: "cashFlowScreen"

    readonly property CashFlowModel cashFlow: CashFlowModel {}
    // The first result of the page's model has arrived.
    readonly property bool ready: cashFlow.ready
    // Spend bars in the accent, unless the theme's accent is its gain colour (as the chart).
    readonly property color spendColor: Qt.colorEqual(Vellamor.palette.accent,
                                                      Vellamor.palette.positive)
                                        ? Vellamor.palette.category(1) : Vellamor.palette.accent

    title: qsTr("Cash Flow")
    subtitle: qsTr("What came in, what went out, and what you kept")
    controls: [
        PillPicker {
            objectName: "cashFlowMonths"
            options: root.cashFlow.monthOptions
            selection: root.cashFlow.months
            onActivated: value => root.cashFlow.months = value
        }
    ]

    ConnectFirst {
        visible: root.cashFlow.ready && !root.cashFlow.hasEntries
    }

    ColumnLayout {
        objectName: "cashFlowContent"
        visible: root.cashFlow.hasEntries
        spacing: 18
        Layout.fillWidth: true

        RowLayout {
            spacing: 12
            Layout.fillWidth: true

            Repeater {
                model: root.cashFlow.tiles

                StatTile {
                    required property cashFlowTile modelData
                    objectName: "cashFlowTile." + modelData.label
                    label: modelData.label
                    value: modelData.value
                    tone: modelData.tone
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                }
            }
        }

        Panel {
            objectName: "cashFlowChartPanel"
            padding: 16
            Layout.fillWidth: true

            ColumnLayout {
                spacing: 10
                Layout.fillWidth: true

                Row {
                    spacing: 14

                    Repeater {
                        model: [
                            { label: qsTr("Income"), kind: "income" },
                            { label: qsTr("Spend"), kind: "spend" },
                            { label: qsTr("Kept"), kind: "kept" }
                        ]

                        Row {
                            id: legendItem
                            required property var modelData
                            spacing: 6

                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: legendItem.modelData.kind === "kept" ? 14 : 9
                                height: legendItem.modelData.kind === "kept" ? 2 : 9
                                radius: legendItem.modelData.kind === "kept" ? 1 : 2
                                color: legendItem.modelData.kind === "income"
                                       ? Vellamor.palette.readable(Vellamor.palette.positive)
                                       : legendItem.modelData.kind === "spend"
                                         ? Vellamor.palette.readable(root.spendColor)
                                         : Vellamor.palette.text
                            }

                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: legendItem.modelData.label
                                color: Vellamor.palette.secondaryText
                                font: Vellamor.palette.textFont(11, Font.Normal)
                            }
                        }
                    }
                }

                CashFlowChart {
                    flow: root.cashFlow.flow
                    Layout.fillWidth: true
                    Layout.preferredHeight: 240
                }
            }
        }

        RecapPanel {
            visible: root.cashFlow.hasRecap
            model: root.cashFlow
            Layout.fillWidth: true
        }

        Panel {
            objectName: "cashFlowTable"
            padding: 0
            Layout.fillWidth: true

            ColumnLayout {
                spacing: 0
                Layout.fillWidth: true

                CashFlowRow {
                    header: true
                    first: qsTr("Month")
                    income: qsTr("Income")
                    spend: qsTr("Spend")
                    kept: qsTr("Kept")
                    saved: qsTr("Saved")
                }

                Repeater {
                    model: root.cashFlow.table

                    ColumnLayout {
                        id: line
                        required property string month
                        required property string title
                        required property string income
                        required property string spend
                        required property string kept
                        required property string saved
                        required property int keptTone

                        objectName: "cashFlowMonth." + month
                        spacing: 0
                        Layout.fillWidth: true

                        Rectangle {
                            height: 0.5
                            color: Vellamor.palette.line
                            Layout.fillWidth: true
                        }

                        CashFlowRow {
                            first: line.title
                            income: line.income
                            spend: line.spend
                            kept: line.kept
                            saved: line.saved
                            keptColor: Vellamor.palette.toneColor(line.keptTone)
                        }
                    }
                }
            }
        }

        Text {
            text: qsTr("Transfers between your accounts and card payments aren't income or spending. Refunds lower the category they came back to.")
            color: Vellamor.palette.secondaryText
            font: Vellamor.palette.textFont(11, Font.Normal)
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }
}
