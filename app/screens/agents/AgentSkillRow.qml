import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellamor.Agents
import Vellamor.UI

// One agent in the skill section: its name, where the skill is or would go, the last
// failure, and the one control that fits its state.
Item {
    id: root

    required property int index
    required property string agent
    required property string name
    required property string subtitle
    required property string location
    required property string failure
    required property bool dimmed
    required property int control
    required property string installLabel
    required property AgentSkillSectionModel section

    objectName: "skill." + agent
    implicitHeight: row.implicitHeight + 18

    RowLayout {
        id: row
        y: 9
        width: parent.width
        spacing: 12

        ColumnLayout {
            spacing: 3
            Layout.fillWidth: true

            // A row for an agent that is not on this computer is muted, not faded: its
            // text keeps a readable contrast.
            Text {
                objectName: "skillName"
                text: root.name
                color: root.dimmed ? Vellamor.palette.readable(Vellamor.palette.secondaryText) : Vellamor.palette.text
                font: Vellamor.palette.textFont(13, Font.DemiBold)
            }

            Text {
                id: subtitleText
                objectName: "skillSubtitle"
                text: root.subtitle
                color: Vellamor.palette.readable(Vellamor.palette.secondaryText)
                font: Qt.font({ family: "JetBrains Mono", pixelSize: 11 })
                elide: Text.ElideMiddle
                maximumLineCount: 1
                Layout.fillWidth: true

                HoverHandler {
                    id: subtitleHover
                }
                ToolTip.visible: subtitleHover.hovered
                ToolTip.text: root.location
            }

            Text {
                objectName: "skillFailure"
                visible: root.failure !== ""
                text: root.failure
                color: Vellamor.palette.readable(Vellamor.palette.negative)
                font: Vellamor.palette.textFont(11, Font.Normal)
                elide: Text.ElideRight
                maximumLineCount: 1
                Layout.fillWidth: true

                HoverHandler {
                    id: failureHover
                }
                ToolTip.visible: failureHover.hovered
                ToolTip.text: root.failure
            }
        }

        Item {
            Layout.minimumWidth: 12
        }

        BusyIndicator {
            visible: root.control === AgentSkillSectionModel.Progress
            running: visible
            implicitWidth: 20
            implicitHeight: 20
            Accessible.name: qsTr("Installing")
        }

        SecondaryButtonStyle {
            objectName: "skillInstall." + root.agent
            visible: root.control === AgentSkillSectionModel.Install
                     || root.control === AgentSkillSectionModel.Update
            text: root.control === AgentSkillSectionModel.Update ? qsTr("Update") : qsTr("Install")
            enabled: !root.section.busy && root.section.available
            Accessible.name: root.control === AgentSkillSectionModel.Update ? text
                                                                             : root.installLabel
            onClicked: root.section.install(root.index, false)
        }

        Row {
            visible: root.control === AgentSkillSectionModel.Installed
                     || root.control === AgentSkillSectionModel.Plugin
            spacing: 4

            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                name: "checkmark"
                size: 13
                color: Vellamor.palette.readable(Vellamor.palette.secondaryText)
            }

            Text {
                objectName: "skillInstalled." + root.agent
                anchors.verticalCenter: parent.verticalCenter
                text: root.control === AgentSkillSectionModel.Plugin ? qsTr("Installed by Claude plugin")
                                                                     : qsTr("Installed")
                color: Vellamor.palette.readable(Vellamor.palette.secondaryText)
                font: Vellamor.palette.textFont(12, Font.Normal)
            }
        }

        Row {
            visible: root.control === AgentSkillSectionModel.DifferentSkill
            spacing: 8

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Different skill found")
                color: Vellamor.palette.readable(Vellamor.palette.secondaryText)
                font: Vellamor.palette.textFont(12, Font.Normal)
            }

            Button {
                objectName: "skillReplace." + root.agent
                anchors.verticalCenter: parent.verticalCenter
                flat: true
                text: qsTr("Replace\u2026")
                enabled: !root.section.busy
                font: Vellamor.palette.textFont(12, Font.DemiBold)
                palette.buttonText: Vellamor.palette.text
                onClicked: root.section.requestReplace(root.index)
            }
        }
    }
}
