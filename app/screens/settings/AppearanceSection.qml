pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Vellamor.UI
import Vellamor.Settings

// Appearance: one card per theme, then the light/dark choice.
ColumnLayout {
    id: root
    objectName: "appearanceSection"

    required property SettingsModel settings

    spacing: 10

    SectionHeader {
        title: "Appearance"
        Layout.fillWidth: true
    }

    Repeater {
        model: root.settings.themes

        ThemeCard {
            required property var modelData

            objectName: "theme." + modelData.raw
            theme: modelData.theme
            title: modelData.title
            description: modelData.description
            isDefault: modelData.isDefault
            selected: root.settings.themeRaw === modelData.raw
            onClicked: root.settings.themeRaw = modelData.raw
            Layout.fillWidth: true
        }
    }

    RowLayout {
        spacing: 8

        SettingsText {
            text: "Appearance Mode"
            size: 13
            Layout.preferredWidth: 130
        }

        PillPicker {
            objectName: "settingsAppearanceModePicker"
            options: root.settings.appearanceOptions
            selection: root.settings.appearanceRaw
            onActivated: value => root.settings.appearanceRaw = value
        }
    }
}
