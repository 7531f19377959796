pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Vellamor
import Vellamor.Recurring
import Vellamor.UI

// The charges that repeat: this month's bills with what is paid, then every recurring
// charge by the user's decision about it.
ScreenScaffold {
    id: root
    objectName: "recurringScreen"

    readonly property RecurringModel recurring: RecurringModel {}
    // The first result of the page's model has arrived.
    readonly property bool ready: recurring.ready

    title: qsTr("Recurring")
    subtitle: recurring.subtitle

    ColumnLayout {
        spacing: 16
        Layout.fillWidth: true

        ConnectFirst {
            visible: root.recurring.ready && root.recurring.connectFirst
        }

        BillsPanel {
            visible: root.recurring.hasBills
            model: root.recurring
            Layout.fillWidth: true
        }

        ColumnLayout {
            objectName: "billsList"
            visible: root.recurring.hasBills
            spacing: 4
            Layout.fillWidth: true

            SectionHeader {
                title: qsTr("This month")
                Layout.fillWidth: true
            }

            Repeater {
                model: root.recurring.bills
                delegate: BillRow {}
            }
        }

        Repeater {
            model: [
                { name: "confirmed", title: qsTr("All recurring"), rows: root.recurring.confirmed },
                { name: "detected", title: qsTr("Found by Vellamor"), rows: root.recurring.detected },
                { name: "dismissed", title: qsTr("Not recurring"), rows: root.recurring.dismissed }
            ]

            ColumnLayout {
                id: section
                required property var modelData

                objectName: "recurringSection." + modelData.name
                visible: items.count > 0
                spacing: 6
                Layout.fillWidth: true

                SectionHeader {
                    title: section.modelData.title
                    Layout.fillWidth: true
                }

                Repeater {
                    id: items
                    model: section.modelData.rows

                    RecurringRow {
                        recurring: root.recurring
                    }
                }
            }
        }
    }
}
