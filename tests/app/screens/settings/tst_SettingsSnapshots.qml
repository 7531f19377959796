import QtQuick
import QtTest
import Vellamor
import Vellamor.UI
import Vellamor.Settings

// Pictures for people, not a comparison: the whole settings page on the settings' test
// workspace, tall enough to show every section, in every theme, light and dark, saved as
// Settings-<theme>-<light|dark>.png in `snapshotFolder` (snapshots/settings in the build
// folder).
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
    }
}
