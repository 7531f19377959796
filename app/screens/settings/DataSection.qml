import QtQuick
import QtQuick.Dialogs
import QtQuick.Layouts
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

    // What the dialogs do with the file the user chose.
    function exportTo(file) { data.exportCSV(file) }
    function backUpTo(file) { data.backUp(file) }
    function restoreFrom(file) { data.prepareRestore(file) }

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
            onClicked: {
                exportDialog.selectedFile = exportDialog.currentFolder + "/" + data.csvFileName()
                exportDialog.open()
            }
        }
        SecondaryButtonStyle {
            objectName: "data.backUp"
            symbol: "externaldrive"
            text: "Back up everything"
            onClicked: {
                backupDialog.selectedFile = backupDialog.currentFolder + "/"
                                            + data.backupFileName()
                backupDialog.open()
            }
        }
        SecondaryButtonStyle {
            objectName: "data.restore"
            symbol: "clock.arrow.circlepath"
            text: "Restore from a backup…"
            onClicked: restoreDialog.open()
        }
    }

    FileDialog {
        id: exportDialog
        objectName: "data.exportDialog"
        fileMode: FileDialog.SaveFile
        nameFilters: ["CSV files (*.csv)"]
        defaultSuffix: "csv"
        onAccepted: root.exportTo(selectedFile)
    }

    FileDialog {
        id: backupDialog
        objectName: "data.backupDialog"
        fileMode: FileDialog.SaveFile
        nameFilters: ["JSON files (*.json)"]
        defaultSuffix: "json"
        onAccepted: root.backUpTo(selectedFile)
    }

    FileDialog {
        id: restoreDialog
        objectName: "data.restoreDialog"
        fileMode: FileDialog.OpenFile
        nameFilters: ["JSON files (*.json)"]
        onAccepted: root.restoreFrom(selectedFile)
    }

    RestoreDialog {
        objectName: "data.restoreConfirmation"
        details: data.restoreQuestion
        visible: data.restoreQuestion !== ""
        onRestore: data.confirmRestore()
        onCancel: data.cancelRestore()
    }
}
