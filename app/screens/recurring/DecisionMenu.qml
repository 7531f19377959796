pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Vellamor.UI

// The menu of a recurring charge, drawn in the theme's colours: its three decisions,
// offered whatever the charge's current status.
Menu {
    id: root
    objectName: "decisionMenu"

    signal confirm()
    signal dismiss()
    signal reset()

    padding: 4

    background: Rectangle {
        implicitWidth: 200
        radius: 8
        color: Vellamor.palette.surface
        border.width: 1
        border.color: Vellamor.palette.line
    }

    delegate: MenuItem {
        id: item
        objectName: "decision." + text

        contentItem: Text {
            text: item.text
            color: Vellamor.palette.text
            font: Vellamor.palette.textFont(13, Font.Normal)
        }

        background: Rectangle {
            radius: 5
            color: item.highlighted ? Qt.rgba(Vellamor.palette.accent.r, Vellamor.palette.accent.g,
                                              Vellamor.palette.accent.b, 0.16)
                                    : "transparent"
        }
    }

    Action {
        text: qsTr("Confirm recurring")
        onTriggered: root.confirm()
    }
    Action {
        text: qsTr("Not recurring")
        onTriggered: root.dismiss()
    }
    Action {
        text: qsTr("Reset")
        onTriggered: root.reset()
    }
}
