import QtQuick
import QtQuick.Dialogs
import Vellamor
import Vellamor.UI

// The panel in which the user names a file to save: each opening shows `folder` and
// proposes `defaultName` afresh, and the panel's button says "Save". A file that the save
// would replace without the panel having asked (Qt's own panel does not) is asked about
// first. chosen(file) hands on the place exactly as the panel gave it; the model reads it
// with chosenPath() and says so when it cannot use it.
Item {
    id: root

    property string title
    property var nameFilters: []
    property string defaultSuffix
    property url folder: FilePanels.documentsFolder()
    property string defaultName
    readonly property alias panel: panel
    readonly property alias replaceQuestion: question

    signal chosen(url file)

    function open() {
        panel.currentFolder = root.folder
        panel.selectedFile = FilePanels.fileIn(root.folder, root.defaultName)
        panel.open()
    }

    FileDialog {
        id: panel
        objectName: root.objectName + ".panel"
        title: root.title
        fileMode: FileDialog.SaveFile
        acceptLabel: qsTr("Save")
        nameFilters: root.nameFilters
        defaultSuffix: root.defaultSuffix
        onAccepted: {
            if (FilePanels.replacesUnasked(panel, selectedFile))
                question.ask(selectedFile)
            else
                root.chosen(selectedFile)
        }
    }

    ConfirmDialog {
        id: question

        property url file

        function ask(chosenFile) {
            file = chosenFile
            open()
        }

        objectName: root.objectName + ".replaceQuestion"
        message: qsTr("\u201c%1\u201d already exists. Do you want to replace it?")
                 .arg(FilePanels.fileName(file))
        informative: qsTr("Replacing it overwrites what it holds.")
        confirmText: qsTr("Replace")
        onAnswered: confirmed => {
            if (confirmed)
                root.chosen(file)
        }
    }
}
