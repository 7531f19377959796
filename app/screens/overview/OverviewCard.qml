import QtQuick
import QtQuick.Layouts
import Vellamor.UI

// A card of the overview: a header with the card's title and its link, above the card's
// content (its children), in a column `spacing` apart.
Panel {
    id: root

    property string title
    property string linkText
    property string linkName
    property real spacing: 12
    default property alias body: stack.data
    signal linkActivated()

    padding: 16

    ColumnLayout {
        id: stack
        spacing: root.spacing
        Layout.fillWidth: true

        SectionHeader {
            objectName: root.objectName + ".header"
            title: root.title
            Layout.fillWidth: true

            CardLink {
                objectName: root.linkName
                text: root.linkText
                onClicked: root.linkActivated()
            }
        }
    }
}
