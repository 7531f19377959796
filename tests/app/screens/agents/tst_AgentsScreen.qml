import QtQuick
import QtTest
import VellamorTest
import Vellamor
import Vellamor.Agents
import Vellamor.UI

// The Agents screen through the window's root view on the Agents test workspace, driven as
// a user would: pick an agent, copy Codex's command, save a Claude Code project connection,
// check the connection against the built program, allow changes, install the skill and
// save the Claude extension; then the files show what was done.
Item {
    id: stage
    width: 1280
    height: 1000

    Component {
        id: rootComponent

        Item {
            width: 1280
            height: 1000
            Vellamor.palette: Themes.palette(VellamorTheme.Evergreen, false)

            ContentView {
                anchors.fill: parent
            }
        }
    }

    Component {
        id: bareScreen

        AgentsScreen {
            width: 1000
            height: 1500
        }
    }

    TestCase {
        id: testCase
        name: "AgentsScreen"
        when: windowShown

        property var root: null

        function init() {
            Navigation.selection = Screens.Overview
            root = createTemporaryObject(rootComponent, stage)
            waitForRendering(root)
        }

        function child(name, parentItem) {
            const found = findChild(parentItem || root, name)
            verify(found !== null, name + " not found")
            return found
        }

        function click(name, parentItem) {
            const target = child(name, parentItem)
            verify(target.visible, name + " is hidden")
            mouseClick(target)
            return target
        }

        function openScreen() {
            click("nav.Agents")
            return child("agentsScreen")
        }

        // The scroller shows `item` (it may sit below the fold).
        function reveal(screen, item) {
            const scroller = child("scaffoldScroller", screen)
            const y = item.mapToItem(scroller.contentItem, 0, 0).y
            scroller.contentY = Math.max(0, Math.min(y - 40, scroller.contentHeight - scroller.height))
            waitForRendering(screen)
        }

        function test_connectCheckAllowAndRead() {
            const screen = openScreen()
            const message = child("agents.message", screen)
            const picker = child("agents.client", screen)

            // A fresh screen: Claude Code, nothing said, the check ready.
            verify(!message.visible)
            verify(child("agents.test", screen).enabled)
            verify(child("agents.claudeCode", screen).visible)
            compare(child("agents.activityCount", screen).text, "3")
            verify(!child("agents.activityEmpty", screen).visible)
            compare(child("agents.askNote", screen).text,
                    "Ask uses Apple Intelligence, which keeps everything on this Mac. Choosing "
                    + "an agent shows what it would read before anything is sent.")

            // Codex: copy its command; another agent clears the line again.
            click("pillSegment1", picker)
            click("copyButton.Command", screen)
            compare(message.text, "Command copied.")
            verify(message.visible)
            click("pillSegment2", picker)
            verify(!message.visible)

            // Claude Code: the project connection in the folder whose whole path the user
            // types, as it stands.
            click("pillSegment0", picker)
            click("agents.claudeCode", screen)
            let folders = null
            tryVerify(() => (folders = FileChooser.shown()) !== null, asyncTimeout)
            compare(folders.objectName, "agents.folderDialog")
            compare(folders.windowTitle, "Choose your Claude Code project folder")
            verify(FileChooser.typeName(folders, agentsFixture.filePath("budget")))
            verify(FileChooser.click(folders, "Save Connection"))
            tryCompare(message, "text",
                    "Saved to budget/.mcp.json. Start a new Claude Code session in that folder.")
            const written = JSON.parse(agentsFixture.file("budget/.mcp.json"))
            compare(written.mcpServers.vellamor.args, ["--mcp"])
            compare(written.mcpServers.vellamor.type, "stdio")

            // Gemini CLI: the panel opens where the last project was; a sub-folder the user
            // highlights is the one chosen, and so is an empty folder the user went into.
            click("pillSegment2", picker)
            for (const entered of [false, true]) {
                click("agents.gemini", screen)
                tryVerify(() => (folders = FileChooser.shown()) !== null, asyncTimeout)
                compare(folders.windowTitle, "Choose your Gemini CLI project folder")
                compare(FileChooser.folder(folders), agentsFixture.filePath(""))
                tryVerify(() => FileChooser.lists(folders, "notes"), asyncTimeout)
                if (entered) {
                    verify(FileChooser.doubleClick(folders, "notes"))
                    tryVerify(() => FileChooser.folder(folders) === agentsFixture.filePath("notes"),
                              asyncTimeout)
                } else {
                    verify(FileChooser.highlight(folders, "budget"))
                }
                verify(FileChooser.click(folders, "Save Connection"))
                const folder = entered ? "notes" : "budget"
                tryCompare(message, "text", "Saved to " + folder + "/.gemini/settings.json. "
                           + "Start a new Gemini CLI session in that folder.")
                verify(JSON.parse(agentsFixture.file(folder + "/.gemini/settings.json"))
                           .mcpServers.vellamor !== undefined)
            }
            click("pillSegment0", picker)

            // The check starts the built program and counts its tools.
            const test = click("agents.test", screen)
            tryVerify(() => message.text.startsWith("Connection check"), asyncTimeout)
            compare(message.text,
                    "Connection check passed. Vellamor offers 22 tools, allowed for reading.")
            verify(test.enabled)

            // Allowing changes goes to the workspace file; the switch follows the reload.
            const writeSwitch = child("agents.write", screen)
            reveal(screen, writeSwitch)
            verify(!writeSwitch.checked)
            mouseClick(writeSwitch)
            tryVerify(() => JSON.parse(agentsFixture.workspaceFile("workspace.json"))
                                .settings.agentsCanWrite === true, asyncTimeout)
            tryCompare(writeSwitch, "checked", true, asyncTimeout)

            // The skill for Claude Code lands in the home folder.
            const install = child("skillInstall.claudeCode", screen)
            reveal(screen, install)
            mouseClick(install)
            tryVerify(() => child("skillInstalled.claudeCode", screen).visible, asyncTimeout)
            verify(agentsFixture.file("home/.claude/skills/vellamor-mcp/SKILL.md")
                       .includes("name: vellamor-mcp"))
            verify(child("skillSessionNote", screen).visible)

            // Claude chat: the extension where the user saves it, then shown.
            reveal(screen, picker)
            click("pillSegment3", picker)
            const chat = child("agents.claudeChat", screen)
            reveal(screen, chat)
            // An earlier save is there under the name the user types; the new one replaces
            // it once the user says so.
            agentsFixture.touch("Claude chat.mcpb")
            mouseClick(chat)
            let panel = null
            tryVerify(() => (panel = FileChooser.shown()) !== null, asyncTimeout)
            compare(panel.windowTitle, "Save the Claude extension")
            compare(FileChooser.name(panel), "Vellamor.mcpb")
            verify(FileChooser.typeName(panel, agentsFixture.filePath("Claude chat.mcpb")))
            FileChooser.answerNextQuestion("Yes")
            verify(FileChooser.click(panel, "Save"))
            tryCompare(message, "text",
                       "Claude chat.mcpb saved. In the Claude app, open Settings \u2192 Extensions "
                       + "and install it, then start a new chat.", asyncTimeout)
            compare(agentsFixture.revealed.length, 1)
            verify(agentsFixture.revealed[0].endsWith("/Claude chat.mcpb"))
            verify(agentsFixture.file("Claude chat.mcpb").startsWith("PK"))
        }

        // The Ask panel holds the shared answer-source picker: a source chosen there is
        // stored after consent, and the Ask note follows it.
        function test_theAskSourceIsChosenHere() {
            const screen = openScreen()
            const picker = child("agents.askSourcePicker", screen)
            reveal(screen, picker)
            click("askSource.openai", picker)
            const consent = child("askSourceConsent", picker)
            tryVerify(() => consent.opened, asyncTimeout)
            waitForRendering(consent.contentItem)
            compare(LookCheck.popupFaults(root), [])
            mouseClick(child("askSourceConsent.use", consent.contentItem))
            tryVerify(() => JSON.parse(agentsFixture.workspaceFile("workspace.json"))
                                .settings.askProvider === "openai", asyncTimeout)
            tryCompare(child("agents.askNote", screen), "text",
                       "Ask uses OpenAI API key. Change the model in Settings \u2192 Ask.",
                       asyncTimeout)
        }

        // The Replace questions are drawn in the page's theme, though they sit over the
        // window's overlay, in every theme.
        function test_questionsFollowTheTheme_data() {
            const rows = []
            for (const theme of Themes.allThemes) {
                for (const dark of [false, true]) {
                    rows.push({ tag: Themes.rawValue(theme) + (dark ? "-dark" : "-light"),
                                palette: Themes.palette(theme, dark) })
                }
            }
            return rows
        }

        function test_questionsFollowTheTheme(data) {
            root.Vellamor.palette = data.palette
            const screen = openScreen()
            for (const name of ["agents.replaceDialog", "skillReplaceDialog"]) {
                const dialog = child(name, screen)
                dialog.open()
                tryVerify(() => dialog.opened, asyncTimeout)
                waitForRendering(dialog.contentItem)
                compare(LookCheck.popupFaults(root), [], name)
                dialog.close()
                tryVerify(() => !dialog.visible, asyncTimeout)
            }
        }

        function test_aScreenStartsAfresh() {
            let screen = openScreen()
            click("pillSegment1", child("agents.client", screen))
            click("copyButton.Argument", screen)
            compare(child("agents.message", screen).text, "Argument copied.")
            click("nav.Overview")
            screen = openScreen()
            verify(!child("agents.message", screen).visible)
            verify(child("agents.claudeCode", screen).visible)
        }

        // The screen's muted and warning texts and the switch's marks against the grounds
        // they sit on, in every theme and mode.
        function test_meaningfulColoursAreLegible() {
            for (const theme of Themes.allThemes) {
                for (const dark of [false, true]) {
                    const palette = Themes.palette(theme, dark)
                    const screen = createTemporaryObject(bareScreen, stage)
                    screen.Vellamor.palette = palette
                    screen.agents.copy("Argument", "--mcp")
                    waitForRendering(screen)
                    const where = Themes.rawValue(theme) + (dark ? " dark" : " light")
                    const legible = (what, color, ground) => {
                        const ratio = Themes.contrast(color, ground)
                        verify(ratio >= 4.5, where + ": " + what + " is " + ratio.toFixed(2) + ":1")
                    }
                    const texts = [child("agents.message", screen), child("agents.askNote", screen),
                                   child("agents.activityCount", screen)]
                    for (const name of ["skillName", "skillSubtitle"])
                        texts.push(child(name, child("skill.claudeCode", screen)))
                    const writeSwitch = child("agents.write", screen)
                    const track = child("agents.writeTrack", screen)
                    for (const checked of [false, true]) {
                        writeSwitch.checked = checked
                        // The knob tells the state on the track either way; off, the track
                        // is only its outline on the panel.
                        legible("switch knob", child("agents.writeKnob", screen).color,
                                track.color)
                        if (!checked) {
                            for (const ground of [palette.surface, palette.contentBackground])
                                legible("switch outline", track.border.color, ground)
                        }
                    }
                    for (const ground of [palette.surface, palette.contentBackground]) {
                        for (const text of texts)
                            legible(text.objectName + " " + text.text, text.color, ground)
                    }
                    screen.destroy()
                }
            }
        }
    }
}
