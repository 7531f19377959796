import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellamor
import Vellamor.Agents
import Vellamor.AskSource
import Vellamor.UI

// The Agents screen: connect a coding agent to Vellamor's own MCP server and check it,
// choose who answers Ask, allow changes or not, install the agent skill, and read what
// agents changed.
ScreenScaffold {
    id: root

    readonly property AgentsModel agents: agentsModel

    objectName: "agentsScreen"
    title: qsTr("Agents")
    subtitle: qsTr("Let Claude Code, Codex or Gemini read your money and help tidy it up.")

    AgentsModel {
        id: agentsModel
        onReplaceConfirmationRequested: replaceDialog.open()
    }

    ColumnLayout {
        spacing: 18
        Layout.fillWidth: true

        // ---- Connect an agent ----
        Panel {
            objectName: "connectPanel"
            padding: 16
            Layout.fillWidth: true

            ColumnLayout {
                spacing: 12
                Layout.fillWidth: true

                SectionHeader {
                    title: qsTr("Connect an agent")
                    Layout.fillWidth: true
                }

                Text {
                    text: qsTr("Vellamor runs its own MCP server on this Mac. Nothing goes through a Harrowfen server.")
                    color: Vellamor.palette.readable(Vellamor.palette.secondaryText)
                    font: Vellamor.palette.textFont(13, Font.Normal)
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }

                PillPicker {
                    objectName: "agents.client"
                    options: agentsModel.clientOptions
                    selection: agentsModel.client
                    onActivated: value => agentsModel.client = value
                }

                Text {
                    objectName: "agents.instructions"
                    text: agentsModel.instructions
                    color: Vellamor.palette.text
                    font: Vellamor.palette.textFont(13, Font.Normal)
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }

                PrimaryButtonStyle {
                    objectName: "agents.claudeCode"
                    visible: agentsModel.client === AgentsModel.ClaudeCode
                    text: qsTr("Save project connection\u2026")
                    symbol: "folder.badge.plus"
                    onClicked: folderDialog.ask(false)
                }

                ColumnLayout {
                    visible: agentsModel.client === AgentsModel.Codex
                    spacing: 8
                    Layout.fillWidth: true

                    CopyRow {
                        objectName: "agents.codexCommand"
                        title: qsTr("Command")
                        value: agentsModel.executablePath
                        onCopyRequested: agentsModel.copy(title, value)
                        Layout.fillWidth: true
                    }

                    CopyRow {
                        objectName: "agents.codexArgument"
                        title: qsTr("Argument")
                        value: "--mcp"
                        onCopyRequested: agentsModel.copy(title, value)
                        Layout.fillWidth: true
                    }
                }

                PrimaryButtonStyle {
                    objectName: "agents.gemini"
                    visible: agentsModel.client === AgentsModel.Gemini
                    text: qsTr("Save Gemini connection\u2026")
                    symbol: "folder.badge.plus"
                    onClicked: folderDialog.ask(true)
                }

                PrimaryButtonStyle {
                    objectName: "agents.claudeChat"
                    visible: agentsModel.client === AgentsModel.ClaudeChat
                    enabled: !agentsModel.saving
                    text: qsTr("Save Claude extension\u2026")
                    symbol: "puzzlepiece.extension"
                    onClicked: extensionDialog.open()
                }

                RowLayout {
                    spacing: 10

                    SecondaryButtonStyle {
                        objectName: "agents.test"
                        text: qsTr("Test connection")
                        symbol: "bolt.horizontal"
                        enabled: !agentsModel.testing
                        onClicked: agentsModel.testConnection()
                    }

                    BusyIndicator {
                        objectName: "agents.testing"
                        visible: agentsModel.testing
                        running: visible
                        implicitWidth: 18
                        implicitHeight: 18
                    }
                }

                TextEdit {
                    objectName: "agents.message"
                    visible: agentsModel.message !== ""
                    text: agentsModel.message
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    color: Vellamor.palette.readable(Vellamor.palette.secondaryText)
                    selectionColor: Vellamor.palette.accent
                    selectedTextColor: Vellamor.palette.onAccent
                    font: Vellamor.palette.textFont(12, Font.Normal)
                    Layout.fillWidth: true
                }
            }
        }

        // ---- Ask Vellamor ----
        Panel {
            objectName: "askPanel"
            padding: 16
            Layout.fillWidth: true

            ColumnLayout {
                spacing: 10
                Layout.fillWidth: true

                SectionHeader {
                    title: qsTr("Ask Vellamor")
                    Layout.fillWidth: true
                }

                Text {
                    text: qsTr("Connecting an agent lets it work in Vellamor from Claude Code, Codex or Gemini. The Ask screen inside Vellamor is separate: pick who answers there.")
                    color: Vellamor.palette.readable(Vellamor.palette.secondaryText)
                    font: Vellamor.palette.textFont(13, Font.Normal)
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }

                AskSourcePicker {
                    objectName: "agents.askSourcePicker"
                    Layout.fillWidth: true
                }

                Text {
                    objectName: "agents.askNote"
                    text: agentsModel.askNote
                    color: Vellamor.palette.readable(Vellamor.palette.secondaryText)
                    font: Vellamor.palette.textFont(12, Font.Normal)
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
        }

        // ---- Access ----
        Panel {
            objectName: "accessPanel"
            padding: 16
            Layout.fillWidth: true

            ColumnLayout {
                spacing: 8
                Layout.fillWidth: true

                SectionHeader {
                    title: qsTr("Access")
                    Layout.fillWidth: true
                }

                Switch {
                    id: writeSwitch
                    objectName: "agents.write"
                    checked: agentsModel.agentsCanWrite
                    text: qsTr("Let agents make changes (review, recategorize, notes, rules, budgets)")
                    font: Vellamor.palette.textFont(13, Font.Normal)
                    Layout.fillWidth: true
                    onToggled: {
                        agentsModel.setAgentsCanWrite(checked)
                        // Shows the stored value until the reloaded ledger says otherwise.
                        checked = Qt.binding(() => agentsModel.agentsCanWrite)
                    }

                    // The track's outline and the knob stand out from the panel in every theme.
                    // The knob stands out from the track, and the off track's outline from
                    // the panel, in every theme.
                    indicator: Rectangle {
                        readonly property color knobOn: Vellamor.palette.isAlmanac
                                                        ? Vellamor.palette.contentBackground
                                                        : Vellamor.palette.onAccent
                        readonly property color trackOn: Vellamor.palette.legibleFill(
                            Vellamor.palette.isAlmanac ? Vellamor.palette.text
                                                       : Vellamor.palette.accent, knobOn)
                        readonly property color offMark: Vellamor.palette.readable(
                            Vellamor.palette.secondaryText)
                        objectName: "agents.writeTrack"
                        x: writeSwitch.leftPadding
                        y: (writeSwitch.height - height) / 2
                        implicitWidth: 36
                        implicitHeight: 20
                        radius: 10
                        color: writeSwitch.checked ? trackOn : Vellamor.palette.contentBackground
                        border.width: 1
                        border.color: writeSwitch.checked ? trackOn : offMark

                        Rectangle {
                            objectName: "agents.writeKnob"
                            x: writeSwitch.checked ? parent.width - width - 3 : 3
                            anchors.verticalCenter: parent.verticalCenter
                            width: 14
                            height: 14
                            radius: 7
                            color: writeSwitch.checked ? parent.knobOn : parent.offMark
                        }
                    }

                    contentItem: Text {
                        leftPadding: writeSwitch.indicator.width + writeSwitch.spacing
                        text: writeSwitch.text
                        font: writeSwitch.font
                        color: Vellamor.palette.text
                        wrapMode: Text.Wrap
                        verticalAlignment: Text.AlignVCenter
                    }
                }

                Text {
                    text: qsTr("Agents can always read. No tool can move money.")
                    color: Vellamor.palette.readable(Vellamor.palette.secondaryText)
                    font: Vellamor.palette.textFont(12, Font.Normal)
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
        }

        // ---- Agent skill ----
        Panel {
            objectName: "skillPanel"
            padding: 16
            Layout.fillWidth: true

            AgentSkillSection {
                objectName: "agents.skill"
                Layout.fillWidth: true
            }
        }

        // ---- Agent activity ----
        ColumnLayout {
            objectName: "activity"
            spacing: 6
            Layout.fillWidth: true

            SectionHeader {
                title: qsTr("Agent activity")
                Layout.fillWidth: true

                Text {
                    objectName: "agents.activityCount"
                    text: agentsModel.activityCount
                    color: Vellamor.palette.readable(Vellamor.palette.secondaryText)
                    font: Vellamor.palette.textFont(12, Font.Normal)
                }
            }

            Text {
                objectName: "agents.activityEmpty"
                visible: agentsModel.activityEmpty
                text: qsTr("Nothing yet. Every change an agent makes shows up here.")
                color: Vellamor.palette.readable(Vellamor.palette.secondaryText)
                font: Vellamor.palette.textFont(13, Font.Normal)
                topPadding: 8
                bottomPadding: 8
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }

            Repeater {
                model: agentsModel.activity

                AgentActivityRow {
                    Layout.fillWidth: true
                }
            }
        }
    }

    FilePanel {
        id: folderDialog

        property bool forGemini: false

        function ask(gemini) {
            forGemini = gemini
            title = gemini ? qsTr("Choose your Gemini CLI project folder")
                           : qsTr("Choose your Claude Code project folder")
            open()
        }

        objectName: "agents.folderDialog"
        mode: FilePanel.Folder
        place: "projects"
        acceptLabel: qsTr("Save Connection")
        onChosen: folder => agentsModel.saveProjectConnection(forGemini, folder)
    }

    FilePanel {
        id: extensionDialog
        objectName: "agents.extensionDialog"
        place: "extensions"
        title: qsTr("Save the Claude extension")
        nameFilters: [qsTr("Claude extension (*.mcpb)")]
        defaultSuffix: "mcpb"
        defaultName: "Vellamor.mcpb"
        onChosen: file => agentsModel.saveClaudeExtension(file)
    }

    ConfirmDialog {
        id: replaceDialog
        objectName: "agents.replaceDialog"
        message: qsTr("Replace this project\u2019s Vellamor connection?")
        informative: qsTr("Only the vellamor entry changes, so it points at this copy of Vellamor. Other MCP servers are kept.")
        confirmText: qsTr("Replace")
        onAnswered: confirmed => agentsModel.answerReplace(confirmed)
    }
}
