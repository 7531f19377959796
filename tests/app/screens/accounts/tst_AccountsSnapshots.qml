import QtQuick
import Vellamor
import "../fixtures"

// Pictures for people: the accounts screen on a generated workspace in every theme, light
// and dark (DashboardSnapshotCase.qml), with its first row open, as after a click.
Item {
    id: stage
    width: 1160
    height: 2400

    DashboardSnapshotCase {
        id: snapshots
        name: "AccountsSnapshots"
        stage: stage
        screen: Screens.Accounts
        tag: "Accounts"
        prepare: function (screen) {
            const list = snapshots.findChild(screen, "accountsList")
            for (let i = 0; i < list.children.length; ++i) {
                const id = list.children[i].accountID
                if (id !== undefined) {
                    screen.accounts.toggle(id)
                    snapshots.tryVerify(
                        () => snapshots.findChild(list.children[i], "accountDetails").visible,
                        asyncTimeout)
                    return
                }
            }
        }
    }
}
