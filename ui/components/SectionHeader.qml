import QtQuick
import QtQuick.Layouts
import Vellamor.UI

// The title line above a group of content, with the caller's control at its end (the
// header's children). Afterhours sets the title in muted capitals; almanac rules the header
// off with a line in the text colour.
Item {
    id: root

    property string title
    default property alias trailing: trailingRow.data

    readonly property bool almanac: Vellamor.palette.isAlmanac
    readonly property bool capitals: Vellamor.palette.theme === VellamorTheme.Afterhours

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight + (almanac ? 6 : 2)

    RowLayout {
        id: row
        width: root.width
        spacing: 8

        Text {
            id: titleText
            objectName: "sectionTitle"
            text: root.capitals ? root.title.toUpperCase() : root.title
            color: root.capitals ? Vellamor.palette.secondaryText : Vellamor.palette.text
            font: Vellamor.palette.withTracking(Vellamor.palette.sectionFont,
                                                root.capitals ? 1.1 : 0)
            Layout.alignment: Qt.AlignBaseline
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 8
        }

        Row {
            id: trailingRow
            objectName: "sectionTrailing"
            spacing: 8
            Layout.alignment: Qt.AlignBaseline
        }
    }

    Rectangle {
        objectName: "sectionRule"
        visible: root.almanac
        anchors.bottom: parent.bottom
        width: root.width
        height: 1
        color: Vellamor.palette.text
    }
}
