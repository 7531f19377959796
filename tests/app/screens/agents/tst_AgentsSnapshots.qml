import QtQuick
import QtTest
import Vellamor
import Vellamor.Agents
import Vellamor.UI

// Pictures for people, not a comparison: the whole Agents screen (tall enough for every
// section) on the Agents test workspace in every theme, light and dark: first as it opens
// (Claude Code chosen, no skill anywhere), then with Codex's copy rows, a feedback line, agents
// allowed to write and the skill installed in the shared folder; saved as
// Agents-<tag>-<theme>-<light|dark>.png in `snapshotFolder` (snapshots/agents in the build
// folder).
Item {
    id: stage
    width: 1000
    height: 1500

    Component {
        id: sheet

        Rectangle {
            width: 1000
            height: 1500
            color: Vellamor.palette.contentBackground

            AgentsScreen {
                anchors.fill: parent
            }
        }
    }

    TestCase {
        name: "Snapshots"
        when: windowShown

        function test_snapshots_data() {
            return [{ tag: "ClaudeCode", client: 0 }, { tag: "Codex", client: 1 }]
        }

        function test_snapshots(data) {
            for (const theme of Themes.allThemes) {
                for (const dark of [false, true]) {
                    const item = createTemporaryObject(sheet, stage)
                    item.Vellamor.palette = Themes.palette(theme, dark)
                    const screen = findChild(item, "agentsScreen")
                    screen.agents.client = data.client
                    if (data.client === 1) {
                        screen.agents.copy("Command", screen.agents.executablePath)
                        if (!screen.agents.agentsCanWrite)
                            screen.agents.setAgentsCanWrite(true)
                        tryVerify(() => screen.agents.agentsCanWrite, asyncTimeout)
                        const skill = findChild(item, "agents.skill").section
                        skill.install(2)
                        tryVerify(() => !skill.busy, asyncTimeout)
                    }
                    waitForRendering(item)
                    grabImage(item).save(snapshotFolder + "/Agents-" + data.tag + "-"
                                         + Themes.rawValue(theme) + "-"
                                         + (dark ? "dark" : "light") + ".png")
                    item.destroy()
                }
            }
        }
    }
}
