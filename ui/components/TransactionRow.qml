import QtQuick
import QtQuick.Layouts
import Vellamor.UI

// One line of a transaction list: the date column, a merchant badge, the name with its
// pending and review marks, the category tag with the account, note and split marks, and
// the amount (struck through when the transaction is excluded). The row handles no click;
// the list attaches selection to it.
Item {
    id: root

    property transactionRowData row
    property bool showDate: true
    property bool showAccount: false
    // The name takes the surrounding foreground colour.
    property color foreground: Vellamor.palette.text

    readonly property bool afterhours: Vellamor.palette.theme === VellamorTheme.Afterhours

    implicitWidth: layout.implicitWidth
    implicitHeight: layout.implicitHeight + 20

    RowLayout {
        id: layout
        y: 10
        width: root.width
        height: root.height - 20
        spacing: 12

        Text {
            id: dateText
            objectName: "rowDate"
            visible: root.showDate
            text: root.row.dayLabel
            color: Vellamor.palette.secondaryText
            font: root.afterhours ? Vellamor.palette.numberFont(11, Font.Normal)
                                  : Vellamor.palette.textFont(11, Font.Normal)
            elide: Text.ElideRight
            // As wide as the locale's longest month needs ("28. Sept."), the same on every row.
            Layout.preferredWidth: Math.max(44, Math.ceil(dateMetrics.advanceWidth))
            Layout.maximumWidth: Layout.preferredWidth

            TextMetrics {
                id: dateMetrics
                font: dateText.font
                text: RowText.widestDayLabel
            }
        }

        MerchantBadge {
            objectName: "rowBadge"
            name: root.row.name
            colorIndex: root.row.category.colorIndex
            size: 30
        }

        ColumnLayout {
            spacing: 6
            // Its natural width at most; when the row is narrow it gives way and the name is
            // cut, while the amount keeps its full width.
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            Layout.maximumWidth: implicitWidth

            RowLayout {
                spacing: 6
                Layout.fillWidth: true

                Text {
                    objectName: "rowName"
                    text: root.row.name
                    color: root.foreground
                    font: Vellamor.palette.textFont(13, Font.DemiBold)
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    Layout.maximumWidth: Math.ceil(implicitWidth)
                }

                Text {
                    objectName: "rowPending"
                    visible: root.row.pending
                    text: qsTr("Pending")
                    color: Vellamor.palette.secondaryText
                    font: Vellamor.palette.textFont(10, Font.DemiBold)
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    Layout.maximumWidth: Math.ceil(implicitWidth)
                }

                Rectangle {
                    objectName: "rowUnreviewed"
                    visible: !root.row.reviewed
                    implicitWidth: 6
                    implicitHeight: 6
                    radius: 3
                    color: Vellamor.palette.accent
                    Accessible.role: Accessible.Indicator
                    Accessible.name: qsTr("Not reviewed")
                }
            }

            // No wider than the column: the account and the tag's name elide.
            RowLayout {
                spacing: 8
                Layout.fillWidth: true

                CategoryTag {
                    objectName: "rowTag"
                    category: root.row.category
                    Layout.fillWidth: true
                    // Its emoji and an ellipsis at the least.
                    Layout.minimumWidth: Math.min(implicitWidth, 36)
                    Layout.maximumWidth: implicitWidth
                }

                Text {
                    objectName: "rowAccount"
                    visible: root.showAccount && root.row.hasAccount
                    text: root.row.accountName
                    color: Vellamor.palette.secondaryText
                    font: Vellamor.palette.textFont(11, Font.Normal)
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    Layout.maximumWidth: Math.ceil(implicitWidth)
                }

                SymbolImage {
                    objectName: "rowNote"
                    visible: root.row.hasNote
                    name: "text.bubble"
                    size: 10
                    color: Vellamor.palette.secondaryText
                }

                SymbolImage {
                    objectName: "rowSplits"
                    visible: root.row.hasSplits
                    name: "arrow.triangle.branch"
                    size: 10
                    color: Vellamor.palette.secondaryText
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 8
        }

        MoneyText {
            objectName: "rowAmount"
            value: root.row.amount
            size: 13
            cents: true
            signed: true
            colored: false
            weight: Font.DemiBold
            struckThrough: root.row.excluded
        }
    }
}
