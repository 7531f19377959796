import QtQuick
import QtTest
import Vellamor.UI

// The themed root builds the window's palette from the stored choices.
TestCase {
    id: testCase
    name: "ThemedRoot"

    Component {
        id: rootComponent

        ThemedRoot {
            property alias leaf: leaf
            Item {
                id: leaf
                readonly property var seen: Vellamor.palette
            }
        }
    }

    function cleanup() {
        VellamorPreferences.theme = VellamorTheme.Afterhours
        VellamorPreferences.appearance = VellamorAppearance.System
    }

    function test_followsTheStoredChoices() {
        const root = createTemporaryObject(rootComponent, testCase)
        // The offscreen desktop is light.
        compare(SystemAppearance.dark, false)
        compare(root.leaf.seen.theme, VellamorTheme.Afterhours)
        verify(!root.leaf.seen.dark)

        VellamorPreferences.theme = VellamorTheme.Almanac
        compare(root.leaf.seen.theme, VellamorTheme.Almanac)
        VellamorPreferences.appearance = VellamorAppearance.Dark
        verify(root.leaf.seen.dark)
        VellamorPreferences.appearance = VellamorAppearance.Light
        verify(!root.leaf.seen.dark)
        compare(root.palette.highlight, Qt.color("#b4532a"))
    }
}
