import QtQuick
import QtQuick.Layouts
import Vellamor.UI

// One budget's month at a glance: spent, left or overspent, spending against the month's
// pace and any amount rolled over. A ring beside the figures (afterhours), a rounded bar
// with a pace tick (evergreen) or a hairline with a pace tick under a line of serif text
// (almanac). Texts and colours come finished from the status and the gauge.
//
//   BudgetProgress { status: model.status; name: model.name; colorIndex: model.colorIndex }
Item {
    id: root

    property budgetStatus status
    property string name
    // The bar's category colour while spending is on pace.
    property int colorIndex: 0

    readonly property bool afterhours: Vellamor.palette.theme === VellamorTheme.Afterhours
    readonly property bool evergreen: Vellamor.palette.theme === VellamorTheme.Evergreen

    implicitWidth: content.implicitWidth
    implicitHeight: content.implicitHeight

    Loader {
        id: content
        width: root.width
        sourceComponent: root.afterhours ? ringLayout
                         : root.evergreen ? barLayout
                         : hairlineLayout
    }

    // Qt 6.4's qmllint takes every component (delegates and Loader components included)
    // for one that may be created in another context, so it flags reads of this file's ids
    // inside them; these are only ever created here.
    // qmllint disable unqualified
    Component {
        id: ringLayout

        RowLayout {
            spacing: 12

            BudgetGauge {
                id: ring
                objectName: "budgetRing"
                status: root.status
                colorIndex: root.colorIndex
                Layout.preferredWidth: implicitWidth
                Layout.preferredHeight: implicitHeight
                Layout.alignment: Qt.AlignVCenter

                Text {
                    objectName: "budgetPercent"
                    anchors.centerIn: parent
                    text: root.status.percentText
                    font: Vellamor.palette.numberFont(10, Font.Medium)
                    color: Vellamor.palette.text
                }
            }

            // Takes the width the remaining amount leaves; its texts elide in less.
            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                Layout.alignment: Qt.AlignVCenter

                Text {
                    objectName: "budgetName"
                    text: root.name
                    font: Vellamor.palette.textFont(13, Font.DemiBold)
                    color: Vellamor.palette.text
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }

                RowLayout {
                    spacing: 4
                    Layout.fillWidth: true

                    Text {
                        objectName: "budgetFigures"
                        text: root.status.spentSlashAvailable
                        font: Vellamor.palette.numberFont(11, Font.Normal)
                        color: Vellamor.palette.secondaryText
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                        Layout.minimumWidth: 0
                        Layout.maximumWidth: Math.ceil(implicitWidth)
                        Layout.alignment: Qt.AlignVCenter
                    }

                    Text {
                        objectName: "budgetRollover"
                        visible: root.status.hasRollover
                        text: root.status.rolloverNote
                        font: Vellamor.palette.textFont(10, Font.Normal)
                        color: Vellamor.palette.secondaryText
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                        Layout.minimumWidth: 0
                        Layout.maximumWidth: Math.ceil(implicitWidth)
                        Layout.alignment: Qt.AlignVCenter
                    }

                    Item {
                        Layout.fillWidth: true
                    }
                }
            }

            Text {
                objectName: "budgetRemaining"
                text: root.status.remainingText
                font: Vellamor.palette.textFont(11, Font.DemiBold)
                color: ring.remainingColor
                Layout.alignment: Qt.AlignVCenter
            }
        }
    }

    Component {
        id: barLayout

        ColumnLayout {
            spacing: 6

            RowLayout {
                Layout.fillWidth: true

                Text {
                    objectName: "budgetName"
                    text: root.name
                    font: Vellamor.palette.textFont(13, Font.DemiBold)
                    color: Vellamor.palette.text
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                    Layout.maximumWidth: Math.ceil(implicitWidth)
                    Layout.alignment: Qt.AlignBaseline
                }

                Item {
                    Layout.fillWidth: true
                }

                Text {
                    objectName: "budgetRemaining"
                    text: root.status.remainingText
                    font: Vellamor.palette.textFont(12, Font.Medium)
                    color: bar.remainingColor
                    Layout.alignment: Qt.AlignBaseline
                }
            }

            BudgetGauge {
                id: bar
                objectName: "budgetBar"
                status: root.status
                colorIndex: root.colorIndex
                Layout.fillWidth: true
                Layout.preferredHeight: implicitHeight
            }

            Text {
                objectName: "budgetFigures"
                text: root.status.spentOfAvailable
                font: Vellamor.palette.numberFont(11, Font.Normal)
                color: Vellamor.palette.secondaryText
            }
        }
    }

    Component {
        id: hairlineLayout

        Item {
            implicitHeight: lines.implicitHeight + 8

            ColumnLayout {
                id: lines
                y: 4
                width: parent.width
                spacing: 4

                RowLayout {
                    Layout.fillWidth: true

                    Text {
                        objectName: "budgetName"
                        text: root.name
                        font: Vellamor.palette.serifFont(14, Font.Normal)
                        color: Vellamor.palette.text
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                        Layout.maximumWidth: Math.ceil(implicitWidth)
                        Layout.alignment: Qt.AlignBaseline
                    }

                    Text {
                        objectName: "budgetFigures"
                        text: root.status.figuresText
                        font: Vellamor.palette.serifFont(12, Font.Normal, true)
                        color: Vellamor.palette.secondaryText
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                        Layout.minimumWidth: 0
                        Layout.maximumWidth: Math.ceil(implicitWidth)
                        Layout.alignment: Qt.AlignBaseline
                    }

                    Item {
                        Layout.fillWidth: true
                    }

                    Text {
                        objectName: "budgetRemaining"
                        text: root.status.remainingText
                        font: Vellamor.palette.serifFont(13, Font.Normal)
                        color: hairline.remainingColor
                        Layout.alignment: Qt.AlignBaseline
                    }
                }

                BudgetGauge {
                    id: hairline
                    objectName: "budgetHairline"
                    status: root.status
                    colorIndex: root.colorIndex
                    Layout.fillWidth: true
                    Layout.preferredHeight: implicitHeight
                }
            }
        }
    }
    // qmllint enable unqualified
}
