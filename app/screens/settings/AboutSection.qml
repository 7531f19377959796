import QtQuick
import QtQuick.Layouts
import Vellamor
import Vellamor.UI
import Vellamor.Settings

// About: the app's icon for the chosen theme, its name and version, what it is, the update
// check when this copy has an update feed, and the product's site.
ColumnLayout {
    id: root
    objectName: "aboutSection"

    required property SettingsModel settings
    required property SupportModel support

    spacing: 8

    SectionHeader {
        title: "About"
        Layout.fillWidth: true
    }

    RowLayout {
        spacing: 12
        Layout.fillWidth: true

        AppIconImage {
            objectName: "aboutIcon"
            theme: root.settings.aboutTheme
            Layout.preferredWidth: 44
            Layout.preferredHeight: 44
        }

        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true

            Text {
                text: "Vellamor"
                color: Vellamor.palette.text
                font: Vellamor.palette.titleFont(16)
            }
            SettingsText {
                objectName: "aboutVersion"
                text: root.settings.versionLine
                muted: true
                Layout.fillWidth: true
            }
            SettingsText {
                text: "Free and source available. Read-only: Vellamor never moves money."
                muted: true
                Layout.fillWidth: true
            }
        }

        SecondaryButtonStyle {
            objectName: "about.checkForUpdates"
            visible: AppUpdates.available
            enabled: AppUpdates.canCheck
            text: "Check for Updates…"
            onClicked: AppUpdates.checkForUpdates()
        }

        SecondaryButtonStyle {
            objectName: "about.site"
            text: root.support.siteHost
            onClicked: root.support.openSite()
        }
    }

    Rectangle {
        Layout.topMargin: 14
        Layout.fillWidth: true
        height: 1
        color: Vellamor.palette.line
    }
}
