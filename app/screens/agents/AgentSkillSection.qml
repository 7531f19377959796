pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Vellamor.Agents
import Vellamor.UI

// The "Agent skill" section: a row per coding agent with the skill's place and state, the
// Replace question, and the way to the installed file.
ColumnLayout {
    id: root

    spacing: 12

    // Held by a property rather than as a child: the linter cannot see that a model whose base
    // is a template is a QObject, so it refuses it in the default property.
    readonly property AgentSkillSectionModel section: AgentSkillSectionModel {
        id: skillModel
        onReplaceRequested: replaceDialog.open()
    }

    ColumnLayout {
        spacing: 4
        Layout.fillWidth: true

        SectionHeader {
            title: qsTr("Agent skill")
            Layout.fillWidth: true
        }

        Text {
            text: qsTr("Teaches your agent Vellamor\u2019s tools and when to use them.")
            color: Vellamor.palette.readable(Vellamor.palette.secondaryText)
            font: Vellamor.palette.textFont(13, Font.Normal)
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }

    Text {
        visible: !skillModel.available
        text: qsTr("This build doesn\u2019t include the skill.")
        color: Vellamor.palette.readable(Vellamor.palette.secondaryText)
        font: Vellamor.palette.textFont(13, Font.Normal)
    }

    ColumnLayout {
        spacing: 0
        Layout.fillWidth: true

        Repeater {
            id: skillRows
            model: skillModel

            ColumnLayout {
                id: rowColumn

                required property int index
                required property var model

                spacing: 0
                Layout.fillWidth: true

                AgentSkillRow {
                    index: rowColumn.index
                    agent: rowColumn.model.agent
                    name: rowColumn.model.name
                    subtitle: rowColumn.model.subtitle
                    location: rowColumn.model.location
                    failure: rowColumn.model.failure
                    dimmed: rowColumn.model.dimmed
                    control: rowColumn.model.control
                    installLabel: rowColumn.model.installLabel
                    section: skillModel
                    Layout.fillWidth: true
                }

                Rectangle {
                    visible: rowColumn.index < skillRows.count - 1
                    color: Vellamor.palette.line
                    implicitHeight: 1
                    Layout.fillWidth: true
                }
            }
        }
    }

    RowLayout {
        spacing: 14

        Text {
            objectName: "skillSessionNote"
            visible: skillModel.installedThisSession
            text: qsTr("New agent sessions will load it.")
            color: Vellamor.palette.readable(Vellamor.palette.secondaryText)
            font: Vellamor.palette.textFont(13, Font.Normal)
        }

        // Shown once some agent has a skill folder to open.
        SecondaryButtonStyle {
            objectName: "skillShowInFolder"
            text: qsTr("Show in Finder")
            visible: skillModel.canShowInFolder
            onClicked: skillModel.showInFolder()
        }
    }

    ConfirmDialog {
        id: replaceDialog
        objectName: "skillReplaceDialog"
        message: qsTr("Replace the vellamor-mcp skill?")
        informative: qsTr("The existing folder moves to the Trash.")
        confirmText: qsTr("Replace")
        onAnswered: confirmed => skillModel.answerReplace(confirmed)
    }
}
