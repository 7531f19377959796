import QtQuick
import QtTest
import VellamorTest
import Vellamor
import Vellamor.UI

// The settings page through the window's root view on the settings' test workspace, driven
// as a user would: a SimpleFIN Bridge (over TLS on 127.0.0.1) is connected with its setup
// token, synced and removed, and a CSV file imported (the workspace files); a theme and the
// dark mode are chosen (stored preferences); the sync interval and the iPhone switch are
// changed (workspace.json); the Claude API key is saved (the keychain, never the files, and
// the field empties); the answer source is switched through the consent question;
// everything is backed up and restored after the confirmation (a safety copy in Backups);
// the support rows record what the user opened (the standard preferences).
Item {
    id: stage
    width: 1280
    height: 3200

    Component {
        id: rootComponent

        Item {
            width: 1280
            height: 3200
            Vellamor.palette: Themes.palette(VellamorTheme.Afterhours, false)

            ContentView {
                anchors.fill: parent
            }
        }
    }

    SignalSpy {
        id: reloads
        target: AppModel
        signalName: "ledgerChanged"
    }

    TestCase {
        id: testCase
        name: "SettingsScreen"
        when: windowShown

        property var root: null

        function init() {
            AppModel.clearMessage()
            Navigation.selection = Screens.Overview
            root = createTemporaryObject(rootComponent, stage)
            waitForRendering(root)
            Navigation.selection = Screens.Settings
            tryVerify(() => page() !== null, asyncTimeout)
            waitForRendering(root)
        }

        function page() {
            const loader = findChild(root, "screen.Settings")
            return loader ? findChild(loader, "settingsScreen") : null
        }

        function find(name) {
            const item = findChild(page(), name)
            verify(item !== null, name + " not found")
            return item
        }

        function click(name) {
            const target = find(name)
            verify(target.visible, name + " is hidden")
            mouseClick(target)
            return target
        }

        function dismissMessage() {
            const ok = findChild(root, "messageAlertOK")
            if (AppModel.message !== "" && ok) mouseClick(ok)
            AppModel.clearMessage()
        }

        // The file chooser the page opened, over the window.
        function shownPanel(name, title) {
            let panel = null
            tryVerify(() => (panel = FileChooser.shown()) !== null, asyncTimeout)
            compare(panel.objectName, name)
            compare(panel.windowTitle, title)
            return panel
        }

        // A save panel of the data section as the user meets it: opened by its button, it
        // proposes `proposed`; the user types the whole path of `name` in the test's folder
        // over it and presses Save.
        function saveThrough(button, panelName, title, proposed, name) {
            click(button)
            const panel = shownPanel(panelName, title)
            compare(FileChooser.name(panel), proposed)
            verify(FileChooser.typeName(panel, settingsFixture.filePath(name)))
            verify(FileChooser.click(panel, "Save"))
            tryVerify(() => FileChooser.shown() === null, asyncTimeout)
        }

        function workspace() {
            return JSON.parse(settingsFixture.workspaceFile("workspace.json"))
        }

        // A connection's row, once the page has drawn it (rows follow each reload).
        function rowOf(id) {
            tryVerify(() => findChild(page(), "connection." + id) !== null, asyncTimeout,
                      "no row for " + id)
            return findChild(page(), "connection." + id)
        }

        function connectionNamed(name) {
            return workspace().connections.filter(c => c.name === name)
        }

        // The demo bank is out of reach here (nothing leaves the machine): each try tells
        // the failure, and the one demo connection there is carries it on its row.
        function test_aFailedDemoIsOneRowWithItsError() {
            const before = workspace().connections.length
            for (let attempt = 0; attempt < 2; ++attempt) {
                click("simplefin.demo")
                tryVerify(() => AppModel.message !== "", asyncTimeout)
                tryCompare(find("workingIndicator"), "visible", false, asyncTimeout)
                dismissMessage()
            }
            compare(workspace().connections.length, before + 1)
            const demos = connectionNamed("SimpleFIN Demo")
            compare(demos.length, 1)
            verify(demos[0].lastError !== undefined && demos[0].lastError.length > 0,
                   JSON.stringify(demos[0]))
            tryCompare(findChild(rowOf(demos[0].id), "connectionError"), "text",
                       demos[0].lastError, asyncTimeout)
            mouseClick(findChild(rowOf(demos[0].id), "connectionRemove"))
            tryVerify(() => workspace().connections.length === before, asyncTimeout)
        }

        function test_aSimpleFINBridgeIsConnectedSyncedAndRemoved() {
            const before = workspace().connections.length
            const field = find("simplefin.token")
            verify(!find("simplefin.connect").enabled)
            field.text = settingsFixture.setupToken
            click("simplefin.connect")
            // The token leaves the field before anything is sent.
            compare(field.text, "")
            const engagements = Number(settingsFixture.standardPreference(
                                           "vellamor.engagement.count") || "0")
            tryVerify(() => settingsFixture.workspaceFile("transactions.json").indexOf("BAKERY") > 0,
                      asyncTimeout)
            tryCompare(find("workingIndicator"), "visible", false, asyncTimeout)
            compare(AppModel.message, "")
            // A finished connect counts as use for the support prompt.
            compare(Number(settingsFixture.standardPreference("vellamor.engagement.count")),
                    engagements + 1)
            compare(workspace().connections.length, before + 1)
            const added = workspace().connections[before]
            compare(added.name, "SimpleFIN Bridge")
            compare(added.kind, "simplefin")
            verify(settingsFixture.workspaceFile("workspace.json").indexOf("demo:secret") < 0,
                   "the access URL stays in the keychain")

            tryVerify(() => findChild(rowOf(added.id), "connectionDetail").text
                      === "SimpleFIN Bridge · 1 accounts · synced now", asyncTimeout)
            mouseClick(findChild(rowOf(added.id), "connectionSync"))
            compare(find("workingLabel").text, "Syncing SimpleFIN Bridge…")
            tryCompare(find("workingIndicator"), "visible", false, asyncTimeout)
            compare(AppModel.message, "")

            mouseClick(findChild(rowOf(added.id), "connectionRemove"))
            tryVerify(() => workspace().connections.length === before, asyncTimeout)
            verify(settingsFixture.workspaceFile("transactions.json").indexOf("BAKERY") < 0)
        }

        function test_aCSVFileIsImported() {
            const file = settingsFixture.writeFile("bank.csv",
                "date,name,amount\n2026-03-02,Corner Cafe,-4.50\n2026-03-03,Book Shop,-12.00\n")
            page().importFrom(file)
            tryCompare(AppModel, "message", "Imported 2 transactions into 1 account.", asyncTimeout)
            compare(connectionNamed("bank.csv").length, 1)
            verify(settingsFixture.workspaceFile("transactions.json").indexOf("Corner Cafe") > 0)
            dismissMessage()
        }

        // Chosen in the importer, whose path the user types as it stands.
        function test_aCSVFileSaysWhichRowsItSkipped() {
            settingsFixture.writeFile("Euro_Activity_20260310.CSV",
                "date,name,amount\n2026-03-02,Rhine Bakery,\"-1.234,00\"\n"
                + "2026-03-03,Book Shop,12.345\n2026-03-04,Late Fee,\n")
            click("csv.choose")
            const panel = shownPanel("csvImporter", "Import a CSV")
            verify(FileChooser.typeName(panel,
                                        settingsFixture.filePath("Euro_Activity_20260310.CSV")))
            verify(FileChooser.press(panel, Qt.Key_Return))
            tryCompare(AppModel, "message", "Imported 1 transactions into 1 account. 2 rows were "
                       + "skipped: a date or amount could not be read.", 20000)
            const stored = JSON.parse(settingsFixture.workspaceFile("transactions.json"))
            const cafe = stored.filter(t => t.description === "Rhine Bakery")
            compare(cafe.length, 1)
            compare(cafe[0].amount, -1234)
            verify(settingsFixture.workspaceFile("transactions.json").indexOf("-1234.00") > 0,
                   "the amount keeps its cents")
            dismissMessage()
        }

        function test_theMenusImportRequestOpensTheImporter() {
            Navigation.selection = Screens.Overview
            Navigation.selection = Screens.Settings
            Navigation.wantsCSVImport = true
            const panel = shownPanel("csvImporter", "Import a CSV")
            compare(Navigation.wantsCSVImport, false)
            verify(FileChooser.click(panel, "Cancel"))
            tryVerify(() => FileChooser.shown() === null, asyncTimeout)
        }

        function test_themeAndAppearanceAreStored() {
            click("theme.evergreen")
            compare(settingsFixture.preference("theme"), "evergreen")
            verify(find("theme.evergreen").selected)
            verify(!find("theme.afterhours").selected)
            const picker = find("settingsAppearanceModePicker")
            mouseClick(findChild(picker, "pillSegment2"))
            compare(settingsFixture.preference("appearance"), "dark")
            click("theme.afterhours")
            compare(settingsFixture.preference("theme"), "afterhours")
        }

        function test_intervalAndIPhoneSharingGoToTheWorkspace() {
            const picker = find("syncIntervalPicker")
            mouseClick(findChild(picker, "pillSegment4"))
            tryVerify(() => workspace().settings.syncEveryHours === 24, asyncTimeout)
            click("cloud.share")
            tryVerify(() => workspace().settings.shareWithIPhone === false, asyncTimeout)
            tryCompare(find("cloud.share"), "checked", false, asyncTimeout)
            click("cloud.share")
            tryVerify(() => workspace().settings.shareWithIPhone === true, asyncTimeout)
        }

        // Typed at a person's pace, each keystroke written at once: a reload that lands
        // meanwhile (here with another writer's change) never overwrites the field, and the
        // store ends with exactly what was typed.
        function test_theModelFieldKeepsEveryKeystroke() {
            const field = find("ask.model")
            mouseClick(field)
            field.selectAll()
            const typed = "claude-sonnet-5-5"
            for (let i = 0; i < typed.length; ++i) {
                keyClick(typed[i])
                wait(60)
                if (i === 5) {
                    settingsFixture.storeClaudeModel("another-model")
                    reloads.clear()
                    AppModel.reload(true)
                    tryVerify(() => reloads.count > 0, 10000)
                    compare(field.text, typed.slice(0, i + 1))
                }
            }
            compare(field.text, typed)
            tryVerify(() => workspace().settings.claudeModel === typed, 10000,
                      "stored: " + workspace().settings.claudeModel)
            // Once the keyboard leaves it, the field shows what is stored, as soon as the
            // reload after the last write has reached the model.
            field.focus = false
            tryCompare(field, "text", typed, asyncTimeout)
        }

        // A model pill chosen from the keyboard keeps the focus while the choice is stored
        // and the page reloads, so the next key goes on from there.
        function test_aChosenModelPillKeepsTheFocus() {
            settingsFixture.answerWith("codex")
            try {
                reloads.clear()
                AppModel.reload(true)
                tryVerify(() => reloads.count > 0, asyncTimeout)
                tryCompare(find("askModelPills"), "visible", true, asyncTimeout)
                const first = find("askModel.0")
                const second = find("askModel.1")
                verify(first.Accessible.checked && !second.Accessible.checked)
                first.forceActiveFocus(Qt.TabFocusReason)
                keyClick(Qt.Key_Tab)
                verify(second.activeFocus, "Tab leads to the second pill")
                keyClick(Qt.Key_Space)
                tryVerify(() => (workspace().settings.agentModels || {}).codex !== undefined,
                          asyncTimeout)
                tryVerify(() => find("askModel.1").Accessible.checked
                          && !find("askModel.0").Accessible.checked, asyncTimeout)
                verify(find("askModel.1") === second, "the pill was made anew")
                verify(second.activeFocus, "the chosen pill lost the focus")
            } finally {
                settingsFixture.answerWith("")
                reloads.clear()
                AppModel.reload(true)
                tryVerify(() => reloads.count > 0, asyncTimeout)
            }
        }

        function test_theAPIKeyGoesToTheKeychainOnly() {
            const field = find("ask.key")
            compare(field.placeholderText, "Claude API key")
            verify(!find("ask.saveKey").enabled)
            field.forceActiveFocus()
            keyClick(Qt.Key_Space)
            verify(!find("ask.saveKey").enabled, "blanks alone cannot be saved")
            field.text = " sk-ant-test-key "
            click("ask.saveKey")
            tryCompare(field, "text", "", asyncTimeout)
            tryCompare(field, "placeholderText", "Saved in Keychain", asyncTimeout)
            compare(settingsFixture.keychainValue("ask.claude-key"), "sk-ant-test-key")
            verify(settingsFixture.workspaceFile("workspace.json").indexOf("sk-ant") < 0)
        }

        // Choosing another source through the shared picker asks first; declining writes
        // nothing, accepting stores it and shows that source's rows.
        function test_theAnswerSourceChangesOnlyAfterConsent() {
            const picker = find("ask.sourcePicker")
            const consent = findChild(picker, "askSourceConsent")
            verify(consent !== null)
            mouseClick(findChild(picker, "askSource.openai"))
            tryCompare(consent, "opened", true, asyncTimeout)
            mouseClick(findChild(consent.contentItem, "askSourceConsent.keep"))
            tryCompare(consent, "visible", false, asyncTimeout)
            compare(workspace().settings.askProvider, "claude")

            mouseClick(findChild(picker, "askSource.openai"))
            tryCompare(consent, "opened", true, asyncTimeout)
            mouseClick(findChild(consent.contentItem, "askSourceConsent.use"))
            tryVerify(() => workspace().settings.askProvider === "openai", asyncTimeout)
            tryCompare(find("ask.key"), "placeholderText", "OpenAI API key", asyncTimeout)

            mouseClick(findChild(picker, "askSource.claude"))
            tryCompare(consent, "opened", true, asyncTimeout)
            mouseClick(findChild(consent.contentItem, "askSourceConsent.use"))
            tryVerify(() => workspace().settings.askProvider === "claude", asyncTimeout)
        }

        // A support row records its way of helping in the standard preferences, then opens
        // its page; sharing records at the click and shows the link to copy.
        function test_supportRowsRecordAndOpen() {
            const before = settingsFixture.openedLinks.length
            click("settings.review")
            verify(settingsFixture.standardPreference("vellamor.community.supportActions")
                   .split(",").indexOf("feedback") >= 0)
            compare(settingsFixture.openedLinks.length, before + 1)
            verify(settingsFixture.openedLinks[before].endsWith("/apps?app=vellamor#feedback"))

            click("settings.share")
            verify(settingsFixture.standardPreference("vellamor.community.supportActions")
                   .split(",").indexOf("share") >= 0)
            const dialog = find("shareLinkDialog")
            tryCompare(dialog, "opened", true, asyncTimeout)
            verify(findChild(dialog.contentItem, "share.link").text
                   .indexOf(find("about.site").text) > 0)
            dialog.close()
            tryCompare(dialog, "visible", false, asyncTimeout)
            // Opening nothing more than the page asked for.
            compare(settingsFixture.openedLinks.length, before + 1)
        }

        // Every transaction as CSV, under the name the user typed (capital suffix and all).
        function test_exportCSVWhereThePanelSays() {
            saveThrough("data.export", "data.exportDialog", "Export transactions",
                        "Vellamor transactions 2026-03-06.csv", "mine.CSV")
            tryVerify(() => AppModel.message.startsWith("Saved "), asyncTimeout)
            verify(AppModel.message.endsWith(" transactions to mine.CSV."), AppModel.message)
            verify(settingsFixture.fileExists("mine.CSV"))
            dismissMessage()
        }

        function test_backUpThenRestore() {
            const transactions = JSON.parse(settingsFixture.workspaceFile("transactions.json"))
                                 .length
            const accounts = workspace().accounts.length
            const proposed = "Vellamor 2026-03-06.vellamor-backup.json"
            saveThrough("data.backUp", "data.backupDialog", "Back up everything", proposed,
                        "all.vellamor-backup.json")
            tryCompare(AppModel, "message", "Backed up to all.vellamor-backup.json.", asyncTimeout)
            dismissMessage()
            verify(settingsFixture.fileExists("all.vellamor-backup.json"))

            // Again, into a sub-folder: the panel opens where the last backup went and
            // proposes the usual name afresh; the user enters the sub-folder, which keeps the
            // name, types another and presses Return.
            settingsFixture.makeFolder("old")
            click("data.backUp")
            let panel = shownPanel("data.backupDialog", "Back up everything")
            compare(FileChooser.folder(panel), settingsFixture.filePath(""))
            compare(FileChooser.name(panel), proposed)
            tryVerify(() => FileChooser.lists(panel, "old"), asyncTimeout)
            verify(FileChooser.doubleClick(panel, "old"))
            tryVerify(() => FileChooser.folder(panel) === settingsFixture.filePath("old"),
                      asyncTimeout)
            compare(FileChooser.name(panel), proposed)
            verify(FileChooser.typeName(panel, "kept"))
            verify(FileChooser.press(panel, Qt.Key_Return))
            tryCompare(AppModel, "message", "Backed up to kept.json.", asyncTimeout)
            dismissMessage()

            // Once more: it opens in that sub-folder, and the file there is replaced once the
            // user says so.
            click("data.backUp")
            panel = shownPanel("data.backupDialog", "Back up everything")
            compare(FileChooser.folder(panel), settingsFixture.filePath("old"))
            verify(FileChooser.typeName(panel, "kept.json"))
            FileChooser.answerNextQuestion("Yes")
            verify(FileChooser.click(panel, "Save"))
            verify(FileChooser.lastQuestion.indexOf("kept.json already exists") >= 0,
                   FileChooser.lastQuestion)
            tryCompare(AppModel, "message", "Backed up to kept.json.", asyncTimeout)
            dismissMessage()

            // The restore panel is titled and opens where the backups went; the user enters
            // the folder where the chosen backup lies and opens it from the keyboard.
            click("data.restore")
            const restoring = shownPanel("data.restoreDialog", "Restore from a backup")
            compare(FileChooser.folder(restoring), settingsFixture.filePath("old"))
            verify(FileChooser.goUp(restoring))
            tryVerify(() => FileChooser.lists(restoring, "all.vellamor-backup.json"),
                      asyncTimeout)
            verify(FileChooser.highlight(restoring, "all.vellamor-backup.json"))
            verify(FileChooser.press(restoring, Qt.Key_Return))
            const confirmation = find("data.restoreConfirmation")
            tryCompare(confirmation, "opened", true, asyncTimeout)
            verify(findChild(confirmation.contentItem, "restoreDetails").text
                   .indexOf(": " + transactions + " transactions in " + accounts + " accounts.") > 0)
            mouseClick(findChild(confirmation.contentItem, "restore.confirm"))
            tryVerify(() => AppModel.message.startsWith("Restored. Your previous data is saved as "),
                      asyncTimeout)
            compare(settingsFixture.backups().length, 1)
            dismissMessage()
        }

        function test_aFailedSyncShowsItsMessage() {
            mouseClick(findChild(rowOf("c-bridge"), "connectionSync"))
            tryVerify(() => AppModel.message !== "", asyncTimeout)
            tryCompare(findChild(root, "messageAlert"), "visible", true, asyncTimeout)
            dismissMessage()
        }
    }
}
