import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Vellamor.UI

// The dark pill of the settings screen naming the maker; activating it opens the maker's
// web site in the browser. Looks the same in every theme and appearance.
T.AbstractButton {
    id: control

    readonly property url site: "https://harrowfen.com"
    // The application's "HarrowfenLogo" artwork; the kit draws a monogram without it.
    property url logoSource

    objectName: "settings.harrowfenProduct"
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    leftPadding: 10
    rightPadding: 16
    topPadding: 9
    bottomPadding: 9
    text: qsTr("A Harrowfen Product")
    Accessible.role: Accessible.Link
    Accessible.name: text
    hoverEnabled: true
    ToolTip.visible: hovered
    ToolTip.text: qsTr("Visit harrowfen.com")
    onClicked: Qt.openUrlExternally(site)

    contentItem: Row {
        spacing: 10

        Item {
            anchors.verticalCenter: parent.verticalCenter
            width: 22
            height: 22
            clip: true

            HarrowfenLogo {
                anchors.fill: parent
                source: control.logoSource
            }
        }

        Text {
            objectName: "pillText"
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            color: "#FFFFFF"
            font: Vellamor.palette.textFont(13.5, Font.DemiBold)
            maximumLineCount: 1
            wrapMode: Text.NoWrap
        }

        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            name: "arrow.up.right"
            size: 10
            weight: Font.Medium
            color: "#FFFFFF"
        }
    }

    background: Rectangle {
        objectName: "pillCapsule"
        radius: height / 2
        color: "#0B0E16"
        border.width: 1
        border.color: "#1D2230"
    }
}
