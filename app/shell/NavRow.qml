import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellamor
import Vellamor.UI

// One screen row of the sidebar: the screen's icon tile, its title and, for the
// transactions row, the count of unreviewed entries. A click, Space or Return selects the
// screen. The rows take one tab stop together: the selected row's, or the row the arrow
// keys moved the focus to (Sidebar).
AbstractButton {
    id: root

    required property int screen
    property string badge
    // The Ask row names its answer source and shows that source's mark.
    property string title: ScreenCatalog.title(screen)
    property int provider: AskProvider.None

    readonly property var palette_: Vellamor.palette
    // The current screen's row; pictures of the rows may set it.
    property bool selected: Navigation.selection === screen
    readonly property int theme: palette_.theme
    readonly property color tint: Qt.rgba(palette_.accent.r, palette_.accent.g, palette_.accent.b,
                                          0.14)
    // The selected row's fill, drawn over the sidebar's background.
    readonly property color selectedFill: theme === VellamorTheme.Afterhours
                                          ? palette_.legibleFill(palette_.accent, palette_.onAccent)
                                          : theme === VellamorTheme.Evergreen
                                            ? tint : palette_.text
    readonly property color titleColor: !selected ? palette_.text
                                        : theme === VellamorTheme.Afterhours ? palette_.onAccent
                                        : theme === VellamorTheme.Evergreen
                                          ? palette_.readableOn(palette_.accent,
                                                                Qt.tint(palette_.background, tint))
                                          : palette_.contentBackground

    objectName: "nav." + ScreenCatalog.title(screen)
    hoverEnabled: true
    focusPolicy: selected || activeFocus ? Qt.TabFocus : Qt.NoFocus
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    leftPadding: 6
    rightPadding: 10
    topPadding: 5
    bottomPadding: 5
    Accessible.role: Accessible.PageTab
    Accessible.name: title
    Accessible.selected: selected

    onClicked: {
        // Selecting the screen already shown writes nothing.
        if (Navigation.selection !== screen)
            Navigation.selection = screen
    }

    background: Rectangle {
        objectName: "navBackground"
        radius: root.theme === VellamorTheme.Evergreen ? 8 : height / 2
        // A selected row shows its fill at once: faded in, its title would be unreadable on
        // it for the fade's length.
        color: root.selected ? root.selectedFill : "transparent"

        // The hover shade alone fades.
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Qt.rgba(root.palette_.text.r, root.palette_.text.g, root.palette_.text.b,
                           root.palette_.dark ? 0.07 : 0.05)
            opacity: !root.selected && root.hovered ? 1 : 0
            Behavior on opacity {
                NumberAnimation { duration: 120; easing.type: Easing.OutQuad }
            }
        }
    }

    contentItem: RowLayout {
        spacing: 10

        NavIcon {
            objectName: "navIcon"
            symbol: ScreenCatalog.systemImage(root.screen)
            color: ScreenCatalog.colorIndex(root.screen) >= 0
                   ? root.palette_.category(ScreenCatalog.colorIndex(root.screen))
                   : root.palette_.secondaryText
            selected: root.selected
            provider: root.provider
        }

        Text {
            objectName: "navTitle"
            text: root.title
            color: root.titleColor
            font: root.palette_.textFont(13, root.selected ? Font.DemiBold : Font.Medium)
            elide: Text.ElideRight
            Layout.fillWidth: true
        }

        NavBadge {
            objectName: "navBadge"
            visible: root.badge !== ""
            text: root.badge
            inverted: root.selected && root.palette_.fillsSelection
        }
    }
}
