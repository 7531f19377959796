import QtQuick
import Vellamor.UI

// The maker's logo: the application's "HarrowfenLogo" artwork when it passes one as
// `source`, else a drawn monogram in the same place.
Item {
    id: root

    property url source

    implicitWidth: 22
    implicitHeight: 22
    Accessible.ignored: true

    Image {
        id: artwork
        anchors.fill: parent
        source: root.source
        fillMode: Image.PreserveAspectFit
        visible: status === Image.Ready
    }

    Rectangle {
        objectName: "logoMonogram"
        anchors.fill: parent
        visible: artwork.status !== Image.Ready
        radius: 6
        gradient: Gradient {
            GradientStop { position: 0; color: "#2E6B57" }
            GradientStop { position: 1; color: "#17332A" }
        }

        Text {
            anchors.centerIn: parent
            text: "H"
            color: "#F4F1E8"
            font: Vellamor.palette.serifFont(parent.height * 0.62, Font.DemiBold)
        }
    }
}
