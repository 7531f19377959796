pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellamor
import Vellamor.UI
import Vellamor.Settings

// The weekly request for help: the app's icon and why it asks, the four ways of helping
// (a check on those already opened), "Don't show again" and "Later". Opening the fourth
// distinct way closes it by itself.
Popup {
    id: root
    objectName: "supportReminder"

    required property SupportModel support
    readonly property var openedActions: support.opened

    // Centred in the window; declared here, so it draws with this page's theme.
    anchors.centerIn: Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    padding: 24
    width: 520

    function done(all) {
        if (all) root.close()
    }

    background: Rectangle {
        color: Vellamor.palette.contentBackground
        radius: Vellamor.palette.cornerRadius
        border.color: Vellamor.palette.line
        border.width: 1
    }

    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.35)
    }

    contentItem: ColumnLayout {
        spacing: 16

        RowLayout {
            spacing: 16
            Layout.fillWidth: true

            Item {
                Layout.preferredWidth: 58
                Layout.preferredHeight: 58

                AppIconImage {
                    anchors.fill: parent
                    theme: VellamorPreferences.theme
                }
            }

            ColumnLayout {
                spacing: 4
                Layout.fillWidth: true

                Text {
                    text: "Free software.\nSupported by people."
                    color: Vellamor.palette.text
                    font: Vellamor.palette.titleFont(20)
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                SettingsText {
                    text: "Help more people discover Vellamor and tell us what we can improve."
                    size: 13
                    muted: true
                    Layout.fillWidth: true
                }
            }
        }

        Repeater {
            model: [
                { action: "feedback", title: "Send feedback",
                  subtitle: "Tell us what’s working and what could be better",
                  symbol: "bubble.left.and.bubble.right.fill", tint: 1 },
                { action: "share", title: "Share Vellamor",
                  subtitle: "Send someone a link to the app",
                  symbol: "square.and.arrow.up.fill", tint: -1 },
                { action: "support", title: "Open a Support Ticket",
                  subtitle: "Free help from a real person", symbol: "headphones", tint: 2 },
                { action: "apps", title: "More Free Apps by Harrowfen",
                  subtitle: "Explore more free apps from our studio",
                  symbol: "square.grid.2x2.fill", tint: 4 }
            ]

            SupportRow {
                required property var modelData
                readonly property bool isOpened: root.openedActions.indexOf(modelData.action) >= 0

                objectName: "support." + modelData.action
                symbol: modelData.symbol
                title: modelData.title
                subtitle: modelData.subtitle
                tint: modelData.tint < 0 ? Vellamor.palette.accent
                                         : Vellamor.palette.category(modelData.tint)
                padding: 10
                tileSize: 30
                tileRadius: 8
                tileOpacity: 0.15
                trailingSymbol: isOpened ? "checkmark.circle.fill" : "arrow.up.right"
                trailingColor: isOpened
                               ? Vellamor.palette.readableOn(Vellamor.palette.positive,
                                                             Vellamor.palette.surface)
                               : Vellamor.palette.readable(Vellamor.palette.secondaryText)
                Accessible.description: isOpened ? "Previously opened" : ""
                Layout.fillWidth: true
                onClicked: {
                    if (modelData.action === "share")
                        shareDialog.open()
                    else
                        root.done(root.support.open(modelData.action))
                }
            }
        }

        SettingsText {
            text: "Checkmarks show which buttons you’ve opened."
            size: 11
            muted: true
            Layout.fillWidth: true
        }

        RowLayout {
            Layout.fillWidth: true

            Button {
                objectName: "support.neverShow"
                flat: true
                contentItem: SettingsText {
                    text: "Don’t show again"
                    muted: true
                    wrapMode: Text.NoWrap
                }
                background: Item {}
                onClicked: {
                    root.support.neverShowAgain()
                    root.close()
                }
            }
            Item {
                Layout.fillWidth: true
            }
            PrimaryButtonStyle {
                objectName: "support.later"
                text: "Later"
                onClicked: root.close()
            }
        }
    }

    // Closing the share dialog, with or without copying the link, counts as sharing.
    ShareLinkDialog {
        id: shareDialog
        support: root.support
        onClosed: root.done(root.support.recordShare())
    }
}
