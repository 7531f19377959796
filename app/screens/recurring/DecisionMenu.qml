pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Vellamor.UI

// The menu of a recurring charge: its three decisions, offered whatever the charge's
// current status.
MenuStyle {
    id: root
    objectName: "decisionMenu"

    signal confirm()
    signal dismiss()
    signal reset()

    delegate: MenuItemStyle {
        objectName: "decision." + text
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
