import QtQuick
import QtQuick.Layouts
import Vellamor
import Vellamor.UI
import Vellamor.Settings

// iCloud and iPhone: sharing with the phone app, an exchange on request with the state of
// the last one, and what coding agents may do, with the way to their settings.
ColumnLayout {
    id: root
    objectName: "cloudSection"

    required property SettingsModel settings

    spacing: 8

    SectionHeader {
        title: "iCloud and iPhone"
        Layout.fillWidth: true
    }

    SettingsSwitch {
        id: share
        objectName: "cloud.share"
        text: "Share with Vellamor on my iPhone and iPad"
        checked: root.settings.shareWithIPhone
        onToggled: {
            root.settings.setShareWithIPhone(checked)
            // Shows the stored value again: the new one once written, the old on failure.
            checked = Qt.binding(() => root.settings.shareWithIPhone)
        }
    }

    SettingsText {
        text: "Your accounts and transactions go to your private iCloud, never to Harrowfen. "
              + "Reviews, categories and notes you change on iPhone come back here, and your "
              + "own edits always win over bank data."
        muted: true
        Layout.fillWidth: true
    }

    RowLayout {
        spacing: 8
        Layout.fillWidth: true

        SettingsText {
            objectName: "cloud.status"
            text: AppModel.cloudStatus
            muted: true
            Layout.fillWidth: true
        }
        SecondaryButtonStyle {
            objectName: "cloud.syncNow"
            text: "Sync with iCloud now"
            onClicked: root.settings.syncICloudNow()
        }
    }

    RowLayout {
        spacing: 8
        Layout.topMargin: 6
        Layout.fillWidth: true

        SettingsText {
            text: "Agents"
            size: 13
            weight: Font.DemiBold
        }
        SettingsText {
            objectName: "agents.access"
            text: root.settings.agentsAccess
            muted: true
            Layout.fillWidth: true
        }
        SecondaryButtonStyle {
            objectName: "agents.settings"
            text: "Agent settings"
            onClicked: root.settings.openAgentSettings()
        }
    }
}
