import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Vellamor.UI
import Vellamor.Settings

// One theme in the appearance section: its light and dark swatches, name and description,
// the app icon it brings, and a check and accent border when it is the chosen one.
T.AbstractButton {
    id: root

    property int theme
    property string title
    property string description
    property bool isDefault
    property bool selected

    padding: 10
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.checkable: true
    Accessible.checked: selected

    background: Rectangle {
        radius: 10
        color: Vellamor.palette.surface
        border.width: root.selected ? 1.5 : 0
        border.color: Vellamor.palette.accent
    }

    contentItem: RowLayout {
        spacing: 12

        Row {
            spacing: 4
            Layout.alignment: Qt.AlignVCenter

            ThemeSwatch {
                theme: root.theme
                dark: false
            }
            ThemeSwatch {
                theme: root.theme
                dark: true
            }
        }

        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true

            Row {
                spacing: 6

                SettingsText {
                    objectName: "themeTitle"
                    text: root.title
                    size: 13
                    weight: Font.DemiBold
                    wrapMode: Text.NoWrap
                }
                SettingsText {
                    objectName: "themeDefault"
                    visible: root.isDefault
                    anchors.baseline: parent.children[0].baseline
                    text: "Default"
                    size: 10
                    weight: Font.Bold
                    muted: true
                    wrapMode: Text.NoWrap
                }
            }

            SettingsText {
                text: root.description
                muted: true
                Layout.fillWidth: true
            }
        }

        AppIconImage {
            theme: root.theme
            Layout.preferredWidth: 28
            Layout.preferredHeight: 28
        }

        SymbolImage {
            objectName: "themeCheck"
            visible: root.selected
            name: "checkmark.circle.fill"
            size: 16
            color: Vellamor.palette.readable(Vellamor.palette.accent)
        }
    }
}
