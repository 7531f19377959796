import QtQuick
import Vellamor.UI

// A screen's headline amount: the whole part large, the cents half as large in the
// secondary colour, on one baseline. Shrinks to at most half its size when the space
// offered is narrower than its text. Assistive technology reads one amount.
Item {
    id: root

    property string value: "0"
    property real size: 34
    // The whole part takes the surrounding foreground colour.
    property color color: Vellamor.palette.text

    readonly property string moneyText: MoneyFormat.text(value, true, false)
    readonly property real shrink: width > 0 && width < row.width
                                   ? Math.max(0.5, width / row.width) : 1

    implicitWidth: row.width
    implicitHeight: row.height

    Accessible.role: Accessible.StaticText
    Accessible.name: moneyText

    Item {
        id: row
        width: whole.implicitWidth + (cents.visible ? cents.implicitWidth : 0)
        height: whole.implicitHeight
        scale: root.shrink
        transformOrigin: Item.Left
        anchors.verticalCenter: parent.verticalCenter

        Text {
            id: whole
            objectName: "heroWhole"
            text: MoneyFormat.heroWhole(root.value)
            color: root.color
            font: Vellamor.palette.numberFont(root.size, Font.DemiBold,
                                              Vellamor.palette.theme === VellamorTheme.Afterhours
                                              ? -2.0 : -0.5)
            maximumLineCount: 1
            wrapMode: Text.NoWrap
            Accessible.ignored: true
        }

        Text {
            id: cents
            objectName: "heroCents"
            text: MoneyFormat.heroCents(root.value)
            visible: text !== ""
            x: whole.implicitWidth
            anchors.baseline: whole.baseline
            color: Vellamor.palette.secondaryText
            font: Vellamor.palette.numberFont(root.size / 2, Font.Medium)
            maximumLineCount: 1
            wrapMode: Text.NoWrap
            Accessible.ignored: true
        }
    }
}
