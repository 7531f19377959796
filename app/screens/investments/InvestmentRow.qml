import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Vellamor
import Vellamor.Investments
import Vellamor.UI

// One investment account: its badge and names, a sparkline of the window, its change and
// its balance. The whole row opens the Accounts page.
T.AbstractButton {
    id: root

    required property string accountID
    required property string displayName
    required property string name
    required property string institution
    required property string detail
    required property var sparkline
    required property int sparklineColorIndex
    required property changeChipValue change
    required property string balance

    readonly property bool almanac: Vellamor.palette.isAlmanac
    readonly property real inset: almanac ? 4 : 16

    objectName: "investmentRow." + accountID
    implicitWidth: implicitContentWidth + 2 * inset
    implicitHeight: implicitContentHeight + 28
    leftPadding: inset
    rightPadding: inset
    topPadding: 14
    bottomPadding: 14
    Layout.fillWidth: true
    Accessible.name: displayName
    onClicked: Navigation.selection = Screens.Accounts

    background: Rectangle {
        visible: !root.almanac
        radius: Vellamor.palette.cornerRadius
        color: Vellamor.palette.surface
    }

    contentItem: RowLayout {
        spacing: 14
        opacity: root.down ? 0.8 : 1

        MerchantBadge {
            name: root.institution
            colorIndex: 0
            size: 36
            brand: BrandColors.color(root.institution, root.name, Vellamor.palette)
        }

        ColumnLayout {
            spacing: 3
            Layout.fillWidth: true
            Layout.minimumWidth: 0

            Text {
                objectName: "investmentName"
                text: root.displayName
                color: Vellamor.palette.text
                font: Vellamor.palette.textFont(14, Font.DemiBold)
                elide: Text.ElideRight
                Layout.fillWidth: true
            }

            Text {
                objectName: "investmentDetail"
                text: root.detail
                color: Vellamor.palette.secondaryText
                font: Vellamor.palette.textFont(12, Font.Normal)
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }

        Sparkline {
            visible: root.sparkline.length > 0
            values: root.sparkline
            colorIndex: root.sparklineColorIndex
        }

        ChangeChip {
            chip: root.change
        }

        MoneyText {
            value: root.balance
            size: 15
            cents: true
            weight: Font.DemiBold
            horizontalAlignment: Text.AlignRight
            Layout.preferredWidth: Math.max(110, implicitWidth)
        }
    }
}
