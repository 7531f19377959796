import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellamor
import Vellamor.UI

// One visible account under its group: the brand dot, the account's shown name and its
// balance. A click opens the accounts screen.
AbstractButton {
    id: root

    required property string accountID
    required property string title
    required property string accountName
    required property string institution
    required property string amount
    required property string tooltip

    readonly property var palette_: Vellamor.palette

    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    leftPadding: 8
    rightPadding: 8
    topPadding: 6
    bottomPadding: 6
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.description: tooltip
    ToolTip.visible: hovered
    ToolTip.delay: 600
    ToolTip.text: tooltip

    onClicked: {
        if (Navigation.selection !== Screens.Accounts)
            Navigation.selection = Screens.Accounts
    }

    background: Rectangle {
        radius: 7
        color: root.hovered ? Qt.rgba(root.palette_.text.r, root.palette_.text.g,
                                      root.palette_.text.b, root.palette_.dark ? 0.07 : 0.05)
                            : "transparent"
    }

    contentItem: RowLayout {
        spacing: 9

        Rectangle {
            objectName: "accountDot"
            implicitWidth: 7
            implicitHeight: 7
            radius: 3.5
            color: BrandColors.color(root.institution, root.accountName, root.palette_)
            Accessible.ignored: true
        }

        Text {
            objectName: "accountName"
            text: root.title
            color: root.palette_.text
            font: root.palette_.textFont(12.5, Font.Normal)
            elide: Text.ElideRight
            maximumLineCount: 1
            Layout.fillWidth: true
            Layout.rightMargin: 6
        }

        MoneyText {
            objectName: "accountBalance"
            value: root.amount
            size: 12
            weight: Font.Normal
        }
    }
}
