import QtQuick
import QtTest
import Vellamor
import Vellamor.UI
import Vellamor.Settings

// The weekly support sheet as the reminder shows it: each way of helping records itself in
// the standard preferences and gets its checkmark, sharing counts once its dialog closes,
// the fourth distinct way closes the sheet, "Later" stores nothing and "Don’t show again"
// ends the reminder. Pictures of the sheet per theme, light and dark, go to
// `snapshotFolder` as SupportSheet-<theme>-<light|dark>.png.
Item {
    id: stage
    width: 700
    height: 760

    Component {
        id: sheetComponent

        Rectangle {
            property alias sheet: sheet
            width: 700
            height: 760
            color: Vellamor.palette.contentBackground

            SupportModel {
                id: support
            }

            SupportSheet {
                id: sheet
                support: support
            }
        }
    }

    TestCase {
        name: "SupportSheet"
        when: windowShown

        readonly property string actionsKey: "vellamor.community.supportActions"

        function init() {
            settingsFixture.setStandardPreference(actionsKey, "")
        }

        function openSheet() {
            const holder = createTemporaryObject(sheetComponent, stage)
            holder.sheet.open()
            tryCompare(holder.sheet, "opened", true, asyncTimeout)
            return holder.sheet
        }

        function row(sheet, action) {
            const item = findChild(sheet.contentItem, "support." + action)
            verify(item !== null, action)
            return item
        }

        function mark(sheet, action) {
            return findChild(row(sheet, action), "supportRowMark").name
        }

        function test_aWayOfHelpingIsRecordedAndChecked() {
            const sheet = openSheet()
            const links = settingsFixture.openedLinks.length
            compare(mark(sheet, "feedback"), "arrow.up.right")
            mouseClick(row(sheet, "feedback"))
            compare(settingsFixture.standardPreference(actionsKey), "feedback")
            tryCompare(findChild(row(sheet, "feedback"), "supportRowMark"), "name",
                       "checkmark.circle.fill", asyncTimeout)
            compare(mark(sheet, "support"), "arrow.up.right")
            compare(settingsFixture.openedLinks.length, links + 1)
            verify(sheet.opened, "one way of four leaves the sheet up")
        }

        function test_sharingCountsWhenItsDialogCloses() {
            const sheet = openSheet()
            mouseClick(row(sheet, "share"))
            const dialog = findChild(sheet, "shareLinkDialog")
            tryCompare(dialog, "opened", true, asyncTimeout)
            compare(settingsFixture.standardPreference(actionsKey), "")
            dialog.close()
            tryVerify(() => settingsFixture.standardPreference(actionsKey) === "share",
                      asyncTimeout)
            tryCompare(findChild(row(sheet, "share"), "supportRowMark"), "name",
                       "checkmark.circle.fill", asyncTimeout)
        }

        function test_theFourthWayClosesTheSheet() {
            settingsFixture.setStandardPreference(actionsKey, "apps,feedback,share")
            const sheet = openSheet()
            compare(mark(sheet, "apps"), "checkmark.circle.fill")
            mouseClick(row(sheet, "feedback"))
            verify(sheet.opened, "a way opened again does not close it")
            mouseClick(row(sheet, "support"))
            tryCompare(sheet, "visible", false, asyncTimeout)
            compare(settingsFixture.standardPreference(actionsKey), "apps,feedback,share,support")
        }

        function test_laterAndNeverShow() {
            const presentedAt = settingsFixture.standardPreference(
                                    "vellamor.community.supportPresentedAt")
            let sheet = openSheet()
            mouseClick(findChild(sheet.contentItem, "support.later"))
            tryCompare(sheet, "visible", false, asyncTimeout)
            compare(settingsFixture.standardPreference("vellamor.community.supportPresentedAt"),
                    presentedAt)
            compare(settingsFixture.standardPreference("vellamor.community.supportNeverShow"), "")

            sheet = openSheet()
            mouseClick(findChild(sheet.contentItem, "support.neverShow"))
            tryCompare(sheet, "visible", false, asyncTimeout)
            compare(settingsFixture.standardPreference("vellamor.community.supportNeverShow"),
                    "true")
        }

        function test_snapshots() {
            settingsFixture.setStandardPreference(actionsKey, "feedback")
            for (const theme of Themes.allThemes) {
                for (const dark of [false, true]) {
                    const holder = createTemporaryObject(sheetComponent, stage)
                    holder.Vellamor.palette = Themes.palette(theme, dark)
                    holder.sheet.open()
                    tryCompare(holder.sheet, "opened", true, asyncTimeout)
                    waitForRendering(holder)
                    wait(200)
                    // The sheet is drawn in the window's overlay, above the page.
                    grabImage(stage.Window.contentItem).save(snapshotFolder + "/SupportSheet-"
                                          + Themes.rawValue(theme) + "-"
                                          + (dark ? "dark" : "light") + ".png")
                    holder.destroy()
                }
            }
        }
    }
}
