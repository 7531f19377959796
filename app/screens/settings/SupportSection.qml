import QtQuick
import QtQuick.Layouts
import Vellamor.UI
import Vellamor.Settings

// Support Vellamor: feedback, technical support, sharing the app and the maker's other
// apps, as a permanent list. Each use is recorded, so help given here also ends the
// weekly reminder.
ColumnLayout {
    id: root
    objectName: "supportSection"

    required property SupportModel support

    spacing: 8

    SectionHeader {
        title: "Support Vellamor"
        Layout.fillWidth: true
    }

    SupportRow {
        objectName: "settings.review"
        symbol: "star.fill"
        title: "Share Your Experience"
        subtitle: "Rate Vellamor and tell us what you think"
        onClicked: root.support.open("feedback")
        Layout.fillWidth: true
    }
    SupportRow {
        objectName: "settings.support"
        symbol: "headphones"
        title: "Technical Support"
        subtitle: "Free help from a real person"
        onClicked: root.support.open("support")
        Layout.fillWidth: true
    }
    SupportRow {
        objectName: "settings.share"
        symbol: "square.and.arrow.up.fill"
        title: "Share Vellamor"
        subtitle: "Send someone a link to the app"
        onClicked: {
            root.support.recordShare()
            shareDialog.open()
        }
        Layout.fillWidth: true
    }
    SupportRow {
        objectName: "settings.apps"
        symbol: "square.grid.2x2.fill"
        title: "More Free Apps by Harrowfen"
        subtitle: root.support.appsAddress
        onClicked: root.support.open("apps")
        Layout.fillWidth: true
    }

    SettingsText {
        text: "Vellamor is free. Every feature, including support, stays free."
        muted: true
        Layout.topMargin: 2
        Layout.fillWidth: true
    }

    ShareLinkDialog {
        id: shareDialog
        support: root.support
    }
}
