import QtQuick
import QtQuick.Layouts
import Vellamor.UI

// Where the month's money went, one slice per category (at most six): a donut with the
// month's total in its hole beside a legend (afterhours), one bar split into coloured
// segments above the legend (evergreen), or a ruled list with a thin bar under each line
// (almanac). Without rows it says so instead. Slice i takes category colour i.
//
//   SpendingChart { series: overview.spending; width: 320 }
Item {
    id: root

    property spendingSeries series
    // Draws the afterhours donut smaller; no effect in the other themes.
    property bool compact: false

    readonly property bool afterhours: Vellamor.palette.theme === VellamorTheme.Afterhours
    readonly property bool evergreen: Vellamor.palette.theme === VellamorTheme.Evergreen

    implicitWidth: content.implicitWidth
    implicitHeight: content.implicitHeight

    Loader {
        id: content
        width: root.width
        sourceComponent: root.series.empty ? emptyState
                         : root.afterhours ? donutLayout
                         : root.evergreen ? barLayout
                         : ruledList
    }

    // Qt 6.4's qmllint takes every component (delegates and Loader components included)
    // for one that may be created in another context, so it flags reads of this file's ids
    // inside them; these are only ever created here.
    // qmllint disable unqualified
    // Two columns of equal width, filled row by row, when every cell fits whole in one;
    // else one column.
    component Legend: Grid {
        id: legend
        columns: width >= 2 * widestCell + columnSpacing ? 2 : 1
        rowSpacing: 6
        columnSpacing: 12

        readonly property real widestCell: {
            let widest = 0
            for (let i = 0; i < cells.count; ++i) {
                const cell = cells.itemAt(i)
                if (cell)
                    widest = Math.max(widest, cell.implicitWidth)
            }
            return widest
        }
        readonly property real cellWidth: Math.max(10, (width - (columns - 1) * columnSpacing)
                                                       / columns)

        // The width comes from the layout around it, never from the cells.
        Layout.fillWidth: true
        Layout.preferredWidth: 1

        Repeater {
            id: cells
            model: root.series.slices

            RowLayout {
                id: cell
                required property spendingSlice modelData
                objectName: "legendCell"
                width: legend.cellWidth
                spacing: 6

                Rectangle {
                    objectName: "legendSwatch"
                    implicitWidth: 8
                    implicitHeight: 8
                    radius: 2
                    color: Vellamor.palette.category(cell.modelData.colorIndex)
                }

                Text {
                    objectName: "legendName"
                    text: cell.modelData.name
                    font: Vellamor.palette.textFont(12, Font.Normal)
                    color: Vellamor.palette.secondaryText
                    maximumLineCount: 1
                    wrapMode: Text.NoWrap
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                    Layout.maximumWidth: Math.ceil(implicitWidth)
                }

                Item {
                    Layout.fillWidth: true
                    Layout.minimumWidth: 2
                }

                MoneyText {
                    objectName: "legendAmount"
                    value: cell.modelData.amount
                    size: 12
                }
            }
        }
    }

    Component {
        id: emptyState

        Item {
            implicitHeight: Math.max(80, emptyText.implicitHeight)
            implicitWidth: emptyText.implicitWidth

            Text {
                id: emptyText
                objectName: "spendingEmpty"
                anchors.centerIn: parent
                text: qsTr("No spending yet this month.")
                font: Vellamor.palette.textFont(13, Font.Normal)
                color: Vellamor.palette.secondaryText
            }
        }
    }

    Component {
        id: donutLayout

        RowLayout {
            spacing: 18

            SpendingPlot {
                id: donut
                objectName: "spendingDonut"
                series: root.series
                compact: root.compact
                Layout.preferredWidth: donut.implicitWidth
                Layout.preferredHeight: donut.implicitHeight
                Layout.alignment: Qt.AlignVCenter

                Column {
                    anchors.centerIn: parent
                    spacing: 0

                    MoneyText {
                        objectName: "spendingTotal"
                        anchors.horizontalCenter: parent.horizontalCenter
                        value: root.series.total
                        size: root.compact ? 15 : 18
                    }

                    Text {
                        objectName: "spendingMonth"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: root.series.monthName
                        font: Vellamor.palette.textFont(10, Font.Normal)
                        color: Vellamor.palette.secondaryText
                    }
                }
            }

            Legend {
                Layout.alignment: Qt.AlignVCenter
            }
        }
    }

    Component {
        id: barLayout

        ColumnLayout {
            spacing: 12

            SpendingPlot {
                id: bar
                objectName: "spendingBar"
                series: root.series
                Layout.fillWidth: true
                Layout.preferredHeight: bar.implicitHeight
            }

            Legend {}
        }
    }

    Component {
        id: ruledList

        ColumnLayout {
            spacing: 0

            Repeater {
                model: root.series.slices

                Item {
                    id: entry
                    required property spendingSlice modelData
                    objectName: "ruleEntry"
                    Layout.fillWidth: true
                    implicitHeight: lines.implicitHeight + 12

                    ColumnLayout {
                        id: lines
                        y: 6
                        width: entry.width
                        spacing: 4

                        RowLayout {
                            Layout.fillWidth: true

                            Text {
                                objectName: "ruleName"
                                text: entry.modelData.name
                                font: Vellamor.palette.textFont(13, Font.Normal)
                                color: Vellamor.palette.text
                                elide: Text.ElideRight
                                Layout.fillWidth: true
                                Layout.maximumWidth: Math.ceil(implicitWidth)
                                Layout.alignment: Qt.AlignBaseline
                            }

                            Item {
                                Layout.fillWidth: true
                            }

                            MoneyText {
                                objectName: "ruleAmount"
                                value: entry.modelData.amount
                                size: 13
                                Layout.alignment: Qt.AlignBaseline
                            }
                        }

                        Item {
                            Layout.fillWidth: true
                            implicitHeight: 2

                            // Scaled to the first slice and not capped: a larger "Rest" runs
                            // past the edge.
                            Rectangle {
                                objectName: "rule"
                                y: 0.25
                                width: parent.width * entry.modelData.ruleShare
                                height: 1.5
                                color: Vellamor.palette.accent
                            }
                        }
                    }

                    Rectangle {
                        objectName: "ruleHairline"
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 0.5
                        color: Vellamor.palette.line
                    }
                }
            }
        }
    }
    // qmllint enable unqualified
}
