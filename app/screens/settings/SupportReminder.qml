import QtQuick
import QtQuick.Controls
import Vellamor.Settings

// Brings up the support sheet by itself after enough use, at most once a week: the first
// check 20 seconds after the window's content appears, then one every 4 minutes, each only
// while the app is active and no other dialog is open (otherwise nothing is asked, so the
// last presentation time stays as it was).
Item {
    id: root
    objectName: "supportPresenter"

    function dialogOpen() {
        // Every open dialog shows in the window's overlay.
        const overlay = root.Overlay.overlay
        if (!overlay)
            return false
        for (let i = 0; i < overlay.children.length; ++i) {
            if (overlay.children[i].visible)
                return true
        }
        return false
    }

    SupportModel {
        id: support
        reminding: true
        onReminderDue: {
            const canPresent = Qt.application.state === Qt.ApplicationActive
                             && !root.dialogOpen()
            if (support.check(canPresent))
                sheet.open()
        }
    }

    SupportSheet {
        id: sheet
        support: support
    }
}
