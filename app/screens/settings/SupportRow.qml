import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Vellamor.UI
import Vellamor.Settings

// One way of helping as a wide row: the symbol on a tinted tile, the title and subtitle,
// and a trailing mark (a chevron in the settings; in the sheet a check once opened).
T.AbstractButton {
    id: root

    property string symbol
    property string title
    property string subtitle
    property color tint: Vellamor.palette.accent
    property real tileSize: 28
    property real tileRadius: 7
    property real tileOpacity: 0.13
    property string trailingSymbol: "chevron.right"
    property color trailingColor: Vellamor.palette.readable(Vellamor.palette.secondaryText)

    padding: 9
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    Accessible.role: Accessible.Button
    Accessible.name: title

    background: Rectangle {
        radius: 10
        color: Vellamor.palette.surface
    }

    contentItem: RowLayout {
        spacing: 12

        Rectangle {
            Layout.preferredWidth: root.tileSize
            Layout.preferredHeight: root.tileSize
            radius: root.tileRadius
            color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, root.tileOpacity)

            SymbolImage {
                anchors.centerIn: parent
                name: root.symbol
                size: 14
                color: Vellamor.palette.readableOn(root.tint, Vellamor.palette.surface)
            }
        }

        ColumnLayout {
            spacing: 1
            Layout.fillWidth: true

            SettingsText {
                text: root.title
                size: 13
                weight: Font.DemiBold
                Layout.fillWidth: true
            }
            SettingsText {
                text: root.subtitle
                size: 11
                muted: true
                Layout.fillWidth: true
            }
        }

        SymbolImage {
            objectName: "supportRowMark"
            name: root.trailingSymbol
            size: 11
            color: root.trailingColor
        }
    }
}
