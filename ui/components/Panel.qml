import QtQuick
import QtQuick.Layouts
import Vellamor.UI

// The card that frames a group of content (the panel's children, stacked in a column that
// spans the panel's width). Afterhours and evergreen fill a rounded surface; almanac draws
// a 2-point rule in the text colour along the top and no fill, with the content inset only
// above and below.
Item {
    id: root

    property real padding: 16
    default property alias content: column.data

    readonly property bool almanac: Vellamor.palette.isAlmanac
    readonly property real horizontalInset: almanac ? 0 : padding
    readonly property real verticalInset: almanac ? 0.75 * padding : padding

    implicitWidth: column.implicitWidth + 2 * horizontalInset
    implicitHeight: column.implicitHeight + 2 * verticalInset

    Rectangle {
        objectName: "panelFill"
        anchors.fill: parent
        visible: !root.almanac
        radius: Vellamor.palette.cornerRadius
        color: Vellamor.palette.surface
    }

    Rectangle {
        objectName: "panelRule"
        visible: root.almanac
        width: root.width
        height: 2
        color: Vellamor.palette.text
    }

    ColumnLayout {
        id: column
        objectName: "panelContent"
        x: root.horizontalInset
        y: root.verticalInset
        width: root.width - 2 * root.horizontalInset
        spacing: 0
    }
}
