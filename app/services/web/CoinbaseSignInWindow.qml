import QtQuick
import QtWebEngine
import Vellamor.UI
import Vellamor.Web

// The Coinbase sign-in: Coinbase's own page in a private (off-the-record) web view. When
// the page returns to "vellamor:…" the address is handed back and the window closes;
// closing it first counts as cancelling.
Window {
    id: root

    property url address

    // The callback address, or an empty one with "canceled".
    signal done(url callbackURL, string failure)

    property bool reported: false

    function report(callbackURL, failure) {
        if (reported) return
        reported = true
        done(callbackURL, failure)
        close()
    }

    title: "Sign in with Coinbase"
    width: 520
    height: 720
    modality: Qt.ApplicationModal
    color: Vellamor.palette.surface
    onClosing: report("", "canceled")

    WebEngineProfile {
        id: privateProfile
        offTheRecord: true
    }

    SignInCallback {
        id: callback
        profile: privateProfile
        onCallback: url => root.report(url, "")
    }

    WebEngineView {
        objectName: "signIn.view"
        anchors.fill: parent
        profile: privateProfile
        url: root.address
    }
}
