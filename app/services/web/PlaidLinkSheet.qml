import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtWebChannel
import QtWebEngine
import Vellamor.UI
import Vellamor.Web

// Plaid Link in a sheet: a header with "Cancel" above the Link page, which runs in a
// private (off-the-record) web view. Only the page's own messages reach the app, through
// the web channel; the page may not navigate away.
Popup {
    id: root

    property string token
    // Tests load their own script in place of Plaid's.
    property string scriptSource

    signal done(string publicToken, string institution)

    // Centred in the window; declared here, so it draws with this page's theme.
    anchors.centerIn: Overlay.overlay
    width: 460
    height: 700
    modal: true
    padding: 0
    closePolicy: Popup.NoAutoClose

    background: Rectangle {
        color: Vellamor.palette.surface
        radius: Vellamor.palette.cornerRadius
    }

    PlaidLinkBridge {
        id: bridge
        onFinished: (publicToken, institution) => root.done(publicToken, institution)
    }

    // The page's script finds the bridge as "vellamor".
    WebChannel {
        id: channel
        Component.onCompleted: registerObject("vellamor", bridge)
    }

    WebEngineProfile {
        id: privateProfile
        offTheRecord: true
    }

    contentItem: ColumnLayout {
        spacing: 0

        RowLayout {
            Layout.margins: 12
            Layout.fillWidth: true

            Text {
                text: "Connect with Plaid"
                color: Vellamor.palette.text
                font: Vellamor.palette.textFont(15, Font.DemiBold)
                Layout.fillWidth: true
            }
            SecondaryButtonStyle {
                objectName: "plaidLink.cancel"
                text: "Cancel"
                onClicked: root.done("", "")
            }
        }

        WebEngineView {
            objectName: "plaidLink.view"
            profile: privateProfile
            webChannel: channel
            Layout.fillWidth: true
            Layout.fillHeight: true
            onNavigationRequested: request => {
                // The page itself, loaded from its HTML; anything else opens nowhere.
                if (request.isMainFrame
                        && request.navigationType !== WebEngineNavigationRequest.TypedNavigation
                        && request.url.toString() !== String(PlaidLinkPage.baseURL))
                    request.action = WebEngineNavigationRequest.IgnoreRequest
            }
            Component.onCompleted: loadHtml(PlaidLinkPage.html(root.token, root.scriptSource),
                                            PlaidLinkPage.baseURL)
        }
    }
}
