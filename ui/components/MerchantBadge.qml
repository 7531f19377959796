import QtQuick
import Vellamor.UI

// A square tile with the initials of a merchant or an account, tinted with a brand colour
// when one is given, else with the theme's category colour `colorIndex`. A circle in
// evergreen. Decoration only: the name beside it carries the meaning.
Item {
    id: root

    property string name
    property int colorIndex: 5
    property real size: 30
    // A colour replacing the category colour, or undefined.
    property var brand: undefined

    readonly property bool dark: Vellamor.palette.dark
    readonly property color tone: brand !== undefined && brand !== null
                                  ? brand : Vellamor.palette.category(colorIndex)

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    Rectangle {
        objectName: "badgeTile"
        anchors.fill: parent
        radius: Vellamor.palette.theme === VellamorTheme.Evergreen ? root.size / 2
                                                                   : 0.28 * root.size
        color: Qt.rgba(root.tone.r, root.tone.g, root.tone.b, root.dark ? 0.2 : 0.14)
    }

    Text {
        objectName: "badgeInitials"
        anchors.centerIn: parent
        text: RowText.initials(root.name)
        color: root.tone
        opacity: root.dark ? 1 : 0.95
        font: Vellamor.palette.textFont(0.38 * root.size, Font.Bold)
    }
}
