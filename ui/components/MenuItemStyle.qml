import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Vellamor.UI

// A row of MenuStyle: its text as written (an ampersand shows as one; menus carry no
// mnemonics) in the kit's face, elided when the menu is narrower; the shortcut of its
// action at the right; a box that shows the check of a checkable item; an optional colour
// swatch before the text; an arrow for a submenu. A destructive item (one that removes
// something) draws its text in the negative colour.
T.MenuItem {
    id: control

    // A colour dot before the text (a colour the item chooses); none while transparent.
    property color swatch: "transparent"
    property bool destructive: false
    // The action's shortcut as written ("Ctrl+R"); empty for none.
    readonly property string shortcutText: action && action.shortcut !== undefined
                                           ? String(action.shortcut) : ""

    readonly property var palette_: Vellamor.palette
    readonly property color tint: Qt.rgba(palette_.accent.r, palette_.accent.g, palette_.accent.b,
                                          0.14)
    // The menu's surface, under the accent's tint while the item is highlighted.
    readonly property color ground: highlighted || down ? Qt.tint(palette_.surface, tint)
                                                        : palette_.surface
    readonly property color ink: destructive ? palette_.readableOn(palette_.negative, ground)
                                             : palette_.text
    readonly property color muted: palette_.readableOn(palette_.secondaryText, ground)
    readonly property real indicatorRoom: checkable ? indicator.width + spacing : 0
    readonly property real arrowRoom: subMenu ? arrow.width + spacing : 0

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(implicitContentHeight, implicitIndicatorHeight) + topPadding
                    + bottomPadding
    topPadding: 5
    bottomPadding: 5
    leftPadding: 10 + indicatorRoom
    rightPadding: 10 + arrowRoom
    spacing: 8
    font: palette_.textFont(13, Font.Normal)
    opacity: enabled ? 1 : 0.45

    contentItem: RowLayout {
        spacing: 8

        Rectangle {
            objectName: "menuSwatch"
            visible: control.swatch.a > 0
            implicitWidth: 10
            implicitHeight: 10
            radius: 5
            color: control.swatch
        }

        Text {
            objectName: "menuItemText"
            text: control.text
            color: control.ink
            font: control.font
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            Layout.fillWidth: true
        }

        Text {
            objectName: "menuItemShortcut"
            visible: text !== ""
            text: control.shortcutText
            color: control.muted
            font: control.font
            Layout.leftMargin: 16
        }
    }

    indicator: Rectangle {
        objectName: "menuCheck"
        x: 10
        y: (control.height - height) / 2
        visible: control.checkable
        implicitWidth: 15
        implicitHeight: 15
        radius: 4
        color: control.checked ? control.palette_.legibleFill(control.palette_.accent,
                                                              control.palette_.onAccent)
                               : "transparent"
        border.width: control.checked ? 0 : 1.5
        border.color: control.muted

        SymbolImage {
            anchors.centerIn: parent
            visible: control.checked
            name: "checkmark"
            size: 10
            weight: Font.Bold
            color: control.palette_.onAccent
        }
    }

    arrow: SymbolImage {
        x: control.width - width - 10
        y: (control.height - height) / 2
        visible: control.subMenu
        name: "chevron.right"
        size: 11
        color: control.muted
    }

    background: Rectangle {
        radius: 5
        color: control.highlighted || control.down ? control.tint : "transparent"
    }
}
