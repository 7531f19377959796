import QtQuick
import QtTest
import VellamorTest
import Vellamor
import Vellamor.UI
import Vellamor.Settings

// Pictures for people, not a comparison: the whole settings page on the settings' test
// workspace, tall enough to show every section, and its backup panel, in every theme, light
// and dark, saved as Settings-<theme>-<light|dark>.png and BackupPanel-… in `snapshotFolder`
// (snapshots/settings in the build folder).
Item {
    id: stage
    width: 980
    height: 2280

    Component {
        id: page

        Rectangle {
            width: 980
            height: 2280
            color: Vellamor.palette.contentBackground

            SettingsScreen {
                anchors.fill: parent
            }
        }
    }

    TestCase {
        name: "SettingsSnapshots"
        when: windowShown

        function test_snapshots() {
            for (const theme of Themes.allThemes) {
                for (const dark of [false, true]) {
                    const item = createTemporaryObject(page, stage)
                    item.Vellamor.palette = Themes.palette(theme, dark)
                    waitForRendering(item)
                    wait(200)
                    grabImage(item).save(snapshotFolder + "/Settings-" + Themes.rawValue(theme)
                                         + "-" + (dark ? "dark" : "light") + ".png")
                    item.destroy()
                }
            }
        }

        // The backup panel is a window of its own over the page, drawn on the theme's
        // ground: nothing of the page shows through its title or its list.
        function test_backupPanel() {
            for (const theme of Themes.allThemes) {
                for (const dark of [false, true]) {
                    const palette = Themes.palette(theme, dark)
                    const item = createTemporaryObject(page, stage)
                    item.Vellamor.palette = palette
                    waitForRendering(item)
                    mouseClick(findChild(item, "data.backUp"))
                    let panel = null
                    tryVerify(() => (panel = FileChooser.shown()) !== null, asyncTimeout)
                    compare(panel.windowTitle, "Back up everything")
                    verify(FileChooser.modalTo(panel, item))
                    verify(Qt.colorEqual(FileChooser.ground(panel), palette.surface))
                    verify(Qt.colorEqual(FileChooser.ink(panel), palette.text))
                    verify(FileChooser.savePicture(panel, snapshotFolder + "/BackupPanel-"
                                                   + Themes.rawValue(theme) + "-"
                                                   + (dark ? "dark" : "light") + ".png"))
                    verify(FileChooser.click(panel, "Cancel"))
                    tryVerify(() => FileChooser.shown() === null, asyncTimeout)
                    item.destroy()
                }
            }
        }
    }
}
