import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellamor
import Vellamor.UI

// The window's left column: the main screens, "MY ACCOUNTS" by group (a click on a group's
// header folds or unfolds it, remembered across launches; a loading line until the first
// read of the workspace lands), the agents and settings rows, and the footer with the last
// sync and the sync button. Up and Down move the keyboard focus along the screen rows.
Item {
    id: root

    readonly property var palette_: Vellamor.palette
    readonly property bool almanac: palette_.isAlmanac
    // Muted text on the sidebar's background, made legible where the design falls short.
    readonly property color muted: palette_.readable(palette_.secondaryText)
    // Held by a property rather than as a child: the linter cannot see that a model whose base
    // is a template is a QObject, so it refuses it in the default property.
    readonly property SidebarModel model: SidebarModel {
        id: sidebarModel
    }

    implicitWidth: 248

    Keys.onUpPressed: event => moveRowFocus(-1, event)
    Keys.onDownPressed: event => moveRowFocus(1, event)

    function moveRowFocus(step, event) {
        // Both columns hold screen rows only.
        const rows = []
        for (const column of [mainRows, bottomRows]) {
            for (let i = 0; i < column.children.length; ++i)
                rows.push(column.children[i])
        }
        const at = rows.findIndex(row => row.activeFocus)
        if (at < 0) {
            event.accepted = false
            return
        }
        rows[Math.max(0, Math.min(rows.length - 1, at + step))]
            .forceActiveFocus(step < 0 ? Qt.BacktabFocusReason : Qt.TabFocusReason)
    }

    // A window too short for every row (a large scale on a small screen) scrolls the whole
    // column, so the accounts keep a few rows in view instead of being squeezed to nothing.
    Flickable {
        id: scroller
        objectName: "sidebarScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight)
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        clip: interactive

        ScrollBar.vertical: ScrollBar {
            objectName: "sidebarScrollBar"
            policy: scroller.interactive ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        // The keyboard's row stays in view when the column scrolls.
        Connections {
            target: root.Window.window
            enabled: scroller.interactive

            function onActiveFocusItemChanged() {
                const item = root.Window.activeFocusItem
                let inside = false
                for (let up = item; up && !inside; up = up.parent)
                    inside = up === column
                if (!inside)
                    return
                const top = item.mapToItem(column, 0, 0).y
                if (top < scroller.contentY)
                    scroller.contentY = top
                else if (top + item.height > scroller.contentY + scroller.height)
                    scroller.contentY = top + item.height - scroller.height
            }
        }

        ColumnLayout {
            id: column
            width: scroller.width
            height: scroller.contentHeight
            spacing: 0

            Column {
                id: mainRows
                objectName: "sidebarMainRows"
                Layout.fillWidth: true
                Layout.topMargin: 12
                Layout.leftMargin: 10
                Layout.rightMargin: 10
                spacing: 2

                NavRow {
                    screen: Screens.Overview
                    width: parent.width
                }
                NavRow {
                    screen: Screens.Accounts
                    width: parent.width
                }
                NavRow {
                    screen: Screens.Investments
                    width: parent.width
                }
                NavRow {
                    screen: Screens.Transactions
                    width: parent.width
                    badge: sidebarModel.reviewBadge
                }
                NavRow {
                    screen: Screens.CashFlow
                    width: parent.width
                }
                NavRow {
                    screen: Screens.Categories
                    width: parent.width
                }
                NavRow {
                    screen: Screens.Budgets
                    width: parent.width
                }
                NavRow {
                    screen: Screens.Recurring
                    width: parent.width
                }
                // Named after the source that answers; its identifier keeps the screen's title.
                NavRow {
                    screen: Screens.Ask
                    width: parent.width
                    title: sidebarModel.askTitle
                    provider: sidebarModel.askProvider
                }
            }

            Text {
                objectName: "sidebarAccountsHeader"
                visible: sidebarModel.hasAccounts
                text: "MY ACCOUNTS"
                color: root.muted
                font: root.palette_.withTracking(root.palette_.textFont(10.5, Font.Bold), 1)
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: 22
                Layout.bottomMargin: 6
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            // Until the first read lands the list below is a new workspace's, empty.
            Text {
                objectName: "sidebarLoading"
                visible: !AppModel.ledgerRead && AppModel.readFailure === ""
                text: qsTr("Loading your workspace…")
                color: root.muted
                font: root.almanac ? root.palette_.serifFont(12, Font.Normal, true)
                                   : root.palette_.textFont(12, Font.Normal)
                wrapMode: Text.Wrap
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: 22
            }

            ListView {
                id: accounts
                objectName: "sidebarAccounts"
                Layout.fillWidth: true
                Layout.fillHeight: true
                // A few rows at least, or all of them when there are fewer.
                Layout.minimumHeight: Math.min(contentHeight + topMargin + bottomMargin, 96)
                clip: true
                model: sidebarModel
                topMargin: 2
                bottomMargin: 8
                boundsBehavior: Flickable.StopAtBounds

                readonly property bool overflows: contentHeight > height

                // Shown whenever rows lie out of view: a short window cuts the list at a group's
                // edge, and nothing else would tell that more follows.
                ScrollBar.vertical: ScrollBar {
                    objectName: "sidebarAccountsScrollBar"
                    policy: accounts.overflows ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                }

                // The rows fade out at the bottom edge while more lie below.
                Rectangle {
                    objectName: "sidebarAccountsMore"
                    parent: accounts
                    visible: accounts.overflows && !accounts.atYEnd
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    height: 28
                    gradient: Gradient {
                        GradientStop {
                            position: 0
                            color: Qt.rgba(root.palette_.background.r, root.palette_.background.g,
                                           root.palette_.background.b, 0)
                        }
                        GradientStop {
                            position: 1
                            color: root.palette_.background
                        }
                    }
                }

                delegate: Item {
                    id: rowItem

                    required property int kind
                    required property int group
                    required property string groupKey
                    required property string title
                    required property string amount
                    required property bool folded
                    required property bool firstShown
                    required property string accountID
                    required property string accountName
                    required property string institution
                    required property string tooltip

                    readonly property bool isHeader: kind === SidebarModel.Header
                    readonly property var palette_: Vellamor.palette
                    readonly property bool almanac: palette_.isAlmanac
                    readonly property color muted: palette_.readable(palette_.secondaryText)
                    // Groups stand 14 apart; a group's rows 2 apart.
                    readonly property real gap: firstShown ? 0 : isHeader ? 14 : 2

                    x: 16
                    width: ListView.view.width - 32
                    height: gap + (isHeader ? header.implicitHeight : account.implicitHeight)

                    AbstractButton {
                        id: header
                        objectName: visible ? "sidebar.group." + rowItem.groupKey : ""
                        visible: rowItem.isHeader
                        y: rowItem.gap
                        width: rowItem.width
                        focusPolicy: Qt.NoFocus
                        topPadding: 4
                        bottomPadding: 4
                        Accessible.role: Accessible.Button
                        Accessible.name: rowItem.title + " accounts"
                        Accessible.description: rowItem.folded ? "Collapsed" : "Expanded"
                        onClicked: rowItem.ListView.view.model.toggleGroup(rowItem.group)

                        contentItem: RowLayout {
                            spacing: 5

                            Text {
                                objectName: "groupTitle"
                                text: rowItem.title
                                color: rowItem.muted
                                font: rowItem.almanac ? rowItem.palette_.serifFont(13, Font.Normal, true)
                                                   : rowItem.palette_.textFont(12, Font.DemiBold)
                            }

                            SymbolImage {
                                objectName: "groupChevron"
                                name: "chevron.down"
                                size: 8.5
                                weight: Font.Bold
                                color: rowItem.muted
                                rotation: rowItem.folded ? -90 : 0
                                Behavior on rotation {
                                    NumberAnimation { duration: 200; easing.type: Easing.OutBack
                                                      easing.overshoot: 0.6 }
                                }
                            }

                            Item { Layout.fillWidth: true }

                            MoneyText {
                                objectName: "groupTotal"
                                value: rowItem.isHeader ? rowItem.amount : "0"
                                size: 11
                                weight: Font.DemiBold
                                color: rowItem.muted
                            }
                        }
                    }

                    SidebarAccountRow {
                        id: account
                        visible: !rowItem.isHeader
                        enabled: visible
                        objectName: visible ? "sidebar.account." + rowItem.accountID : ""
                        y: rowItem.gap
                        // Pulled out 8 on each side: the text lines up with the group header, the
                        // hover fill reaches beyond it.
                        x: -8
                        width: rowItem.width + 16
                        accountID: rowItem.accountID
                        title: rowItem.title
                        accountName: rowItem.accountName
                        institution: rowItem.institution
                        amount: rowItem.isHeader ? "0" : rowItem.amount
                        tooltip: rowItem.tooltip
                    }
                }
            }

            Column {
                id: bottomRows
                objectName: "sidebarBottomRows"
                Layout.fillWidth: true
                Layout.leftMargin: 10
                Layout.rightMargin: 10
                spacing: 2

                NavRow {
                    screen: Screens.Agents
                    width: parent.width
                }

                NavRow {
                    screen: Screens.Settings
                    width: parent.width
                }
            }

            RowLayout {
                objectName: "sidebarFooter"
                Layout.fillWidth: true
                Layout.margins: 16
                spacing: 6

                SymbolImage {
                    name: "lock.shield"
                    size: 11
                    color: root.muted
                }

                Text {
                    objectName: "sidebarFooterText"
                    text: sidebarModel.footerText
                    color: root.muted
                    font: root.almanac ? root.palette_.serifFont(11, Font.Normal, true)
                                       : root.palette_.textFont(11, Font.Normal)
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }

                AbstractButton {
                    id: syncButton
                    objectName: "sidebarSync"
                    focusPolicy: Qt.NoFocus
                    implicitWidth: 18
                    implicitHeight: 18
                    hoverEnabled: true
                    Accessible.role: Accessible.Button
                    Accessible.name: "Sync banks now"
                    ToolTip.visible: hovered
                    ToolTip.delay: 600
                    ToolTip.text: "Sync banks now (Ctrl+R)"
                    onClicked: AppModel.syncBanks()

                    // Turns while a sync runs, then settles back upright.
                    SymbolImage {
                        id: syncSymbol
                        anchors.centerIn: parent
                        name: "arrow.clockwise"
                        size: 12
                        color: root.muted

                        RotationAnimator on rotation {
                            running: AppModel.syncing
                            from: 0
                            to: 360
                            duration: 1000
                            loops: Animation.Infinite
                            onRunningChanged: if (!running) settle.start()
                        }
                    }

                    RotationAnimator {
                        id: settle
                        target: syncSymbol
                        to: 0
                        duration: 250
                    }
                }
            }
        }
    }
}
