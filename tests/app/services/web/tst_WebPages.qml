import QtQuick
import QtTest
import Vellamor.UI
import Vellamor.Web

// The two web pages on local stand-ins that behave as the real ones do: a Link script that
// ends in success (with or without the bank's name), exit or error, and a sign-in page that
// returns to "vellamor:" with a code or an error, or whose window the user closes.
Item {
    id: stage
    width: 600
    height: 800

    Component {
        id: sheetComponent
        PlaidLinkSheet {}
    }

    Component {
        id: windowComponent
        CoinbaseSignInWindow {}
    }

    SignalSpy {
        id: doneSpy
        signalName: "done"
    }

    TestCase {
        name: "WebPages"
        when: windowShown

        // A stand-in for Plaid's script: Link ends at once with `ending`.
        function fakePlaid(ending) {
            return "data:text/javascript," + encodeURIComponent(
                "window.Plaid = { create: (o) => ({ open: () => setTimeout(() => {" + ending
                + "}, 10) }) };")
        }

        function test_plaidLink_data() {
            return [
                { tag: "success", ending: "o.onSuccess('public-sandbox-7', "
                                          + "{ institution: { name: 'First Platypus Bank' } })",
                  token: "public-sandbox-7", institution: "First Platypus Bank" },
                { tag: "success without a bank", ending: "o.onSuccess('public-1', {})",
                  token: "public-1", institution: "" },
                { tag: "exit", ending: "o.onExit(null, {})", token: "", institution: "" },
                { tag: "error", ending: "o.onExit({ error_code: 'INVALID_LINK_TOKEN' }, {})",
                  token: "", institution: "" }
            ]
        }

        function test_plaidLink(data) {
            doneSpy.clear()
            const sheet = createTemporaryObject(sheetComponent, stage, {
                token: "link-sandbox-1", scriptSource: fakePlaid(data.ending) })
            doneSpy.target = sheet
            sheet.open()
            doneSpy.wait(asyncTimeout)
            compare(doneSpy.signalArguments[0][0], data.token)
            compare(doneSpy.signalArguments[0][1], data.institution)
        }

        function test_plaidLinkCancel() {
            doneSpy.clear()
            const sheet = createTemporaryObject(sheetComponent, stage, {
                token: "link-sandbox-1", scriptSource: fakePlaid("") })
            doneSpy.target = sheet
            sheet.open()
            waitForRendering(sheet.contentItem)
            mouseClick(findChild(sheet.contentItem, "plaidLink.cancel"))
            compare(doneSpy.count, 1)
            compare(doneSpy.signalArguments[0][0], "")
        }

        function test_signIn_data() {
            return [
                { tag: "code", to: "vellamor://coinbase/callback?code=c-1&state=s-1" },
                { tag: "error", to: "vellamor://coinbase/callback?error=access_denied&state=s-1" }
            ]
        }

        function test_signIn(data) {
            doneSpy.clear()
            const page = "data:text/html," + encodeURIComponent(
                "<script>setTimeout(() => { location.href = '" + data.to + "' }, 10)</script>")
            const window = createTemporaryObject(windowComponent, stage, { address: page })
            doneSpy.target = window
            window.show()
            doneSpy.wait(asyncTimeout)
            compare(String(doneSpy.signalArguments[0][0]), data.to)
            compare(doneSpy.signalArguments[0][1], "")
            verify(!window.visible)
        }

        function test_signInWindowClosed() {
            doneSpy.clear()
            const window = createTemporaryObject(windowComponent, stage,
                                                 { address: "data:text/html,<p>Sign in</p>" })
            doneSpy.target = window
            window.show()
            window.close()
            compare(doneSpy.count, 1)
            compare(String(doneSpy.signalArguments[0][0]), "")
            compare(doneSpy.signalArguments[0][1], "canceled")
        }
    }
}
