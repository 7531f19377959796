import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Vellamor
import Vellamor.Accounts
import Vellamor.UI

// One account as a card: its badge, names, kind and source, a sparkline (afterhours), the
// balance and its date; clicking the header opens it in place onto its balance history and
// settings, one account at a time. The group's header sits above its first account.
ColumnLayout {
    id: root

    required property AccountsModel accounts
    required property string accountID
    required property string displayName
    required property string name
    required property string institution
    required property bool hidden
    required property string detail
    required property string balance
    required property string asOf
    required property int colorIndex
    required property var sparkline
    required property bool firstInGroup
    required property bool firstGroup
    required property string groupTitle
    required property string groupTotal
    required property netWorthSeries chart
    required property bool hasChart
    required property string nickname
    required property int kind
    required property bool balanceEditable
    required property string balanceField

    readonly property bool open: accounts.selected === accountID
    readonly property int theme: Vellamor.palette.theme
    readonly property bool almanac: theme === VellamorTheme.Almanac
    readonly property bool hovering: hover.hovered

    objectName: "account." + accountID
    spacing: 10
    Layout.fillWidth: true
    Layout.topMargin: firstInGroup && !firstGroup ? 18 : 0

    SectionHeader {
        objectName: "accountGroup." + root.groupTitle
        visible: root.firstInGroup
        title: root.groupTitle
        Layout.fillWidth: true

        MoneyText {
            value: root.groupTotal
            size: 13
            weight: Font.DemiBold
        }
    }

    Item {
        id: card
        implicitHeight: stack.implicitHeight + 32
        Layout.fillWidth: true

        Rectangle {
            objectName: "accountCard"
            anchors.fill: parent
            radius: Vellamor.palette.cornerRadius
            color: root.almanac
                   ? (root.hovering || root.open
                      ? Qt.rgba(Vellamor.palette.text.r, Vellamor.palette.text.g,
                                Vellamor.palette.text.b, 0.045)
                      : "transparent")
                   : root.hovering ? Qt.tint(Vellamor.palette.surface,
                                             Qt.rgba(Vellamor.palette.text.r,
                                                     Vellamor.palette.text.g,
                                                     Vellamor.palette.text.b,
                                                     Vellamor.palette.dark ? 0.05 : 0.025))
                                   : Vellamor.palette.surface
            border.width: root.almanac ? 0 : 1
            border.color: root.open ? Qt.rgba(Vellamor.palette.accent.r, Vellamor.palette.accent.g,
                                              Vellamor.palette.accent.b, 0.45)
                          : root.hovering ? Qt.rgba(Vellamor.palette.accent.r,
                                                    Vellamor.palette.accent.g,
                                                    Vellamor.palette.accent.b, 0.6)
                          : Qt.rgba(Vellamor.palette.line.r, Vellamor.palette.line.g,
                                    Vellamor.palette.line.b, 0.7)

            Behavior on color {
                ColorAnimation { duration: 140; easing.type: Easing.OutQuad }
            }
        }

        Rectangle {
            visible: root.almanac
            width: parent.width
            height: 1
            color: Vellamor.palette.line
        }

        HoverHandler {
            id: hover
            cursorShape: Qt.PointingHandCursor
        }

        ColumnLayout {
            id: stack
            x: root.almanac ? 6 : 18
            y: 16
            width: card.width - 2 * x
            spacing: 14

            T.AbstractButton {
                id: header
                objectName: "accountHeader." + root.accountID
                implicitHeight: implicitContentHeight
                Layout.fillWidth: true
                Accessible.name: root.displayName
                Accessible.description: qsTr("Shows balance history and account settings")
                ToolTip.visible: hovered
                ToolTip.delay: 800
                ToolTip.text: root.open ? qsTr("Hide details")
                                        : qsTr("Show balance history and settings")
                onClicked: root.accounts.toggle(root.accountID)

                contentItem: RowLayout {
                    spacing: 14

                    MerchantBadge {
                        name: root.institution
                        colorIndex: root.colorIndex
                        size: 38
                        brand: BrandColors.color(root.institution, root.name, Vellamor.palette)
                    }

                    ColumnLayout {
                        spacing: 4
                        Layout.fillWidth: true
                        Layout.minimumWidth: 0

                        // The name takes what the Hidden tag leaves, the tag right after it
                        // (no ids: this is the button's deferred content).
                        Item {
                            implicitHeight: children[0].implicitHeight
                            Layout.fillWidth: true

                            Text {
                                objectName: "accountName"
                                width: Math.min(implicitWidth, parent.width
                                                - (root.hidden ? parent.children[1].implicitWidth + 6
                                                               : 0))
                                text: root.displayName
                                color: Vellamor.palette.text
                                font: Vellamor.palette.textFont(14, Font.DemiBold)
                                elide: Text.ElideRight
                            }

                            Text {
                                objectName: "accountHiddenTag"
                                x: parent.children[0].width + 6
                                y: (parent.children[0].height - height) / 2
                                visible: root.hidden
                                text: qsTr("Hidden")
                                color: Vellamor.palette.secondaryText
                                font: Vellamor.palette.textFont(10, Font.Bold)
                            }
                        }

                        Text {
                            objectName: "accountDetail"
                            text: root.detail
                            color: Vellamor.palette.secondaryText
                            font: Vellamor.palette.textFont(12, Font.Normal)
                            elide: Text.ElideRight
                            Layout.fillWidth: true
                        }
                    }

                    Item {
                        Layout.minimumWidth: 16
                    }

                    Sparkline {
                        visible: root.theme === VellamorTheme.Afterhours
                                 && root.sparkline.length > 0
                        values: root.sparkline
                        colorIndex: root.colorIndex
                    }

                    ColumnLayout {
                        spacing: 4

                        MoneyText {
                            objectName: "accountBalanceText"
                            value: root.balance
                            size: 16
                            cents: true
                            weight: Font.DemiBold
                            Layout.alignment: Qt.AlignRight
                        }

                        Text {
                            objectName: "accountAsOf"
                            text: root.asOf
                            color: Vellamor.palette.secondaryText
                            font: Vellamor.palette.textFont(11, Font.Normal)
                            Layout.alignment: Qt.AlignRight
                        }
                    }

                    SymbolImage {
                        name: "chevron.right"
                        size: 11
                        weight: Font.Bold
                        rotation: root.open ? 90 : 0
                        color: root.hovering || root.open
                               ? Vellamor.palette.readable(Vellamor.palette.accent)
                               : Vellamor.palette.secondaryText
                        Layout.preferredWidth: 16

                        Behavior on rotation {
                            SpringAnimation { spring: 4; damping: 0.35 }
                        }
                    }
                }
            }

            // Built with the row and shown while it is open (a loaded component could not
            // reach the row's properties).
            AccountDetailsPanel {
                visible: root.open
                accounts: root.accounts
                accountID: root.accountID
                chart: root.chart
                hasChart: root.hasChart
                nickname: root.nickname
                kind: root.kind
                hidden: root.hidden
                balanceEditable: root.balanceEditable
                balanceField: root.balanceField
                Layout.fillWidth: true
            }
        }
    }
}
