import QtQuick
import QtQuick.Templates as T
import Vellamor.UI

// A hairline between groups of a MenuStyle's items.
T.MenuSeparator {
    implicitWidth: 120
    implicitHeight: 9
    topPadding: 4
    bottomPadding: 4

    contentItem: Rectangle {
        implicitHeight: 1
        color: Vellamor.palette.line
    }
}
