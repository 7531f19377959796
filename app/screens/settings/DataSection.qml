import QtQuick
import QtQuick.Layouts
import Vellamor
import Vellamor.UI
import Vellamor.Settings

// Your data: every transaction as CSV, a whole backup, and a restore after the user has
// seen what the backup holds. Files are chosen in the desktop's own dialogs.
ColumnLayout {
    id: root
    objectName: "dataSection"

    spacing: 8

    YourDataModel {
        id: data
    }

    SectionHeader {
        title: "Your data"
        Layout.fillWidth: true
    }

    SettingsText {
        text: "Everything Vellamor keeps is yours to take with you. A backup holds your "
              + "accounts, transactions, categories, rules, budgets and edits. It never holds "
              + "bank logins or API keys, so after a restore you connect your banks again."
        muted: true
        Layout.fillWidth: true
    }

    Flow {
        spacing: 8
        Layout.fillWidth: true

        SecondaryButtonStyle {
            objectName: "data.export"
            symbol: "tablecells"
            text: "Export transactions (CSV)"
            onClicked: exportDialog.open()
        }
        SecondaryButtonStyle {
            objectName: "data.backUp"
            symbol: "externaldrive"
            text: "Back up everything"
            onClicked: backupDialog.open()
        }
        SecondaryButtonStyle {
            objectName: "data.restore"
            symbol: "clock.arrow.circlepath"
            text: "Restore from a backup…"
            onClicked: restoreDialog.open()
        }
    }

    FilePanel {
        id: exportDialog
        objectName: "data.exportDialog"
        place: "exports"
        title: "Export transactions"
        nameFilters: ["CSV files (*.csv *.CSV)"]
        defaultSuffix: "csv"
        defaultName: data.csvFileName()
        onChosen: file => data.exportCSV(file)
    }

    FilePanel {
        id: backupDialog
        objectName: "data.backupDialog"
        place: "backups"
        title: "Back up everything"
        nameFilters: ["JSON files (*.json *.JSON)"]
        defaultSuffix: "json"
        defaultName: data.backupFileName()
        onChosen: file => data.backUp(file)
    }

    FilePanel {
        id: restoreDialog
        objectName: "data.restoreDialog"
        mode: FilePanel.OpenFile
        place: "backups"
        title: "Restore from a backup"
        nameFilters: ["JSON files (*.json *.JSON)"]
        onChosen: file => data.prepareRestore(file)
    }

    RestoreDialog {
        objectName: "data.restoreConfirmation"
        details: data.restoreQuestion
        visible: data.restoreQuestion !== ""
        onRestore: data.confirmRestore()
        onCancel: data.cancelRestore()
    }
}
