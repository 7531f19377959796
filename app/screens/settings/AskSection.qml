pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellamor
import Vellamor.UI
import Vellamor.AskSource
import Vellamor.Settings

// Ask: who answers, what that source sees, its model, and for the two key-based sources
// the API key, which goes to the keychain and is never shown back.
ColumnLayout {
    id: root
    objectName: "askSection"

    spacing: 10

    AskSettingsModel {
        id: ask
    }

    SectionHeader {
        title: "Ask"
        Layout.fillWidth: true
    }

    SettingsText {
        text: "Who answers"
        weight: Font.DemiBold
    }

    // The one way to change who answers: outside sources only after consent.
    AskSourcePicker {
        objectName: "ask.sourcePicker"
        Layout.fillWidth: true
    }

    SettingsText {
        objectName: "askExplainer"
        text: ask.explainer
        muted: true
        Layout.fillWidth: true
    }

    RowLayout {
        objectName: "askModelPills"
        visible: ask.showsModelPills
        spacing: 6

        SettingsText {
            text: "Model"
            weight: Font.DemiBold
        }

        Repeater {
            model: ask.modelPills

            Button {
                id: pill
                required property string value
                required property string label
                required property bool selected
                required property int index

                objectName: "askModel." + index
                flat: true
                leftPadding: 10
                rightPadding: 10
                topPadding: 5
                bottomPadding: 5
                Accessible.checkable: true
                Accessible.checked: pill.selected
                onClicked: ask.chooseAgentModel(pill.value)

                contentItem: SettingsText {
                    text: pill.label
                    weight: pill.selected ? Font.DemiBold : Font.Normal
                    color: pill.selected ? Vellamor.palette.onAccent : Vellamor.palette.text
                    wrapMode: Text.NoWrap
                }
                background: Rectangle {
                    radius: height / 2
                    color: pill.selected
                           ? Vellamor.palette.legibleFill(Vellamor.palette.accent,
                                                          Vellamor.palette.onAccent)
                           : Vellamor.palette.surface
                    border.width: pill.selected ? 0 : 1
                    border.color: Vellamor.palette.line
                }
            }
        }
    }

    RowLayout {
        objectName: "askKeyRow"
        visible: ask.keyProvider !== ""
        spacing: 8
        Layout.fillWidth: true

        SettingsField {
            id: keyField
            objectName: "ask.key"
            placeholderText: ask.keyPlaceholder
            echoMode: TextInput.Password
            Layout.fillWidth: true
        }
        SettingsField {
            objectName: "ask.model"
            placeholderText: "Model"
            value: ask.providerModel
            Layout.preferredWidth: 170
            onTextEdited: ask.saveProviderModel(text)
        }
        SecondaryButtonStyle {
            objectName: "ask.saveKey"
            text: "Save"
            enabled: ask.canSaveKey(keyField.text)
            onClicked: ask.saveAPIKey(keyField.text)
        }
    }

    Connections {
        target: ask
        function onApiKeyStored() {
            keyField.clear()
        }
    }
}
