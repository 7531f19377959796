import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellamor
import Vellamor.UI
import Vellamor.AskSource

// The consent question before an answer source other than Apple Intelligence may answer:
// what leaves this computer and for which company. Modal; the switching button is the
// default (focused as it opens, so Return answers it), the other one (or Escape) keeps the
// current source and writes nothing.
Popup {
    id: root

    required property AskSourceModel source
    readonly property var palette_: Vellamor.palette

    objectName: "askSourceConsent"
    parent: Overlay.overlay
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    padding: 20
    width: Math.min(460, parent ? parent.width - 80 : 460)
    onClosed: source.declineConsent()

    // Followed through a property rather than Connections: the linter cannot see that a model
    // whose base is a template is a QObject, so it refuses it as a Connections target.
    readonly property bool consentOpen: source.consentOpen
    onConsentOpenChanged: consentOpen ? open() : close()

    background: Rectangle {
        color: root.palette_.surface
        radius: root.palette_.cornerRadius
        border.color: root.palette_.line
        border.width: 1
    }

    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.35)
    }

    contentItem: ColumnLayout {
        spacing: 12

        Text {
            objectName: "askSourceConsent.message"
            text: root.source.consentMessage
            color: root.palette_.text
            font: root.palette_.textFont(15, Font.Bold)
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        Text {
            objectName: "askSourceConsent.detail"
            text: root.source.consentDetail
            color: root.palette_.text
            font: root.palette_.textFont(13, Font.Normal)
            wrapMode: Text.Wrap
            lineHeight: 1.15
            Layout.fillWidth: true
        }

        RowLayout {
            spacing: 10
            Layout.alignment: Qt.AlignRight

            SecondaryButtonStyle {
                objectName: "askSourceConsent.keep"
                text: root.source.consentDecline
                onClicked: root.source.declineConsent()
            }

            PrimaryButtonStyle {
                objectName: "askSourceConsent.use"
                text: root.source.consentAccept
                focus: true
                onClicked: root.source.acceptConsent()
            }
        }
    }
}
