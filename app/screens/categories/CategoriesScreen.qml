pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Vellamor
import Vellamor.UI
import Vellamor.Categories

// The "Categories & Rules" screen: the category groups with their categories and this
// month's totals and the add panel on the left; the rules with the new-rule form on the
// right.
ScreenScaffold {
    id: root

    readonly property alias categories: categoriesModel
    readonly property alias rules: rulesModel

    objectName: "categoriesScreen"
    title: "Categories & Rules"
    subtitle: categoriesModel.subtitle

    CategoriesModel {
        id: categoriesModel
    }

    RulesModel {
        id: rulesModel
    }

    RowLayout {
        spacing: 20
        Layout.fillWidth: true
        Layout.topMargin: 4

        Column {
            id: categoryColumn
            spacing: 16
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop

            Column {
                objectName: "categories.list"
                spacing: 4
                width: categoryColumn.width

                Repeater {
                    model: categoriesModel.rows

                    CategoryListRow {
                        categories: categoriesModel
                        width: categoryColumn.width
                    }
                }
            }

            Panel {
                objectName: "categories.addPanel"
                padding: 16
                width: categoryColumn.width

                ColumnLayout {
                    spacing: 8
                    Layout.fillWidth: true

                    Text {
                        text: "Add"
                        font: Vellamor.palette.textFont(12, Font.DemiBold)
                        color: Vellamor.palette.text
                    }

                    RowLayout {
                        spacing: 8
                        Layout.fillWidth: true

                        TextFieldStyle {
                            objectName: "categories.newCategory"
                            placeholderText: "New category"
                            text: categoriesModel.newCategory
                            font: Vellamor.palette.textFont(12, Font.Normal)
                            onTextEdited: categoriesModel.newCategory = text
                            Layout.fillWidth: true
                        }

                        ChoiceButton {
                            objectName: "categories.newCategoryGroup"
                            options: categoriesModel.groupOptions
                            selection: categoriesModel.newCategoryGroup
                            onActivated: value => categoriesModel.newCategoryGroup = value
                            Layout.preferredWidth: 150
                        }

                        SecondaryButtonStyle {
                            objectName: "categories.addCategory"
                            text: "Add"
                            onClicked: categoriesModel.addCategory()
                        }
                    }

                    RowLayout {
                        spacing: 8
                        Layout.fillWidth: true

                        TextFieldStyle {
                            objectName: "categories.newGroup"
                            placeholderText: "New group"
                            text: categoriesModel.newGroup
                            font: Vellamor.palette.textFont(12, Font.Normal)
                            onTextEdited: categoriesModel.newGroup = text
                            Layout.fillWidth: true
                        }

                        SecondaryButtonStyle {
                            objectName: "categories.addGroup"
                            text: "Add group"
                            onClicked: categoriesModel.addGroup()
                        }
                    }
                }
            }
        }

        RulesColumn {
            rules: rulesModel
            Layout.preferredWidth: 380
            Layout.maximumWidth: 380
            Layout.alignment: Qt.AlignTop
        }
    }
}
