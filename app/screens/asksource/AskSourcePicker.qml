pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Templates as T
import Vellamor
import Vellamor.UI
import Vellamor.AskSource

// The answer-source picker: one capsule per source that can answer now, the current one
// filled with the accent. Choosing another source asks for consent first (except Apple
// Intelligence) and then stores the choice.
Item {
    id: root

    // The picker's model, for screens that show more about the current source.
    readonly property alias sources: sourceModel

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    // The installed tools may have changed since the model was last asked.
    Component.onCompleted: sourceModel.refresh()

    // Held by a property rather than as a child: the linter cannot see that a model whose base
    // is a template is a QObject, so it refuses it in the default property.
    readonly property AskSourceModel sourceModel_: AskSourceModel {
        id: sourceModel
    }

    Row {
        id: row
        spacing: 6

        Repeater {
            model: sourceModel

            delegate: T.AbstractButton {
                id: option

                required property int provider
                required property string title
                required property string raw
                required property bool current

                readonly property color fill: option.current
                        ? Vellamor.palette.legibleFill(Vellamor.palette.accent,
                                                       Vellamor.palette.onAccent)
                        : Vellamor.palette.surface
                readonly property color foreground: option.current ? Vellamor.palette.onAccent
                                                                   : Vellamor.palette.text

                objectName: "askSource." + raw
                implicitWidth: implicitContentWidth + leftPadding + rightPadding
                implicitHeight: implicitContentHeight + topPadding + bottomPadding
                leftPadding: 12
                rightPadding: 12
                topPadding: 6
                bottomPadding: 6
                text: title
                Accessible.role: Accessible.RadioButton
                Accessible.checkable: true
                Accessible.checked: current
                onClicked: sourceModel.choose(provider)

                contentItem: Row {
                    spacing: 6

                    ProviderMark {
                        anchors.verticalCenter: parent.verticalCenter
                        provider: option.provider
                        size: 12
                        tint: option.current ? option.foreground
                              : ProviderMarks.tintsWithText(option.provider)
                                ? Vellamor.palette.text : undefined
                    }

                    Text {
                        objectName: "askSourceTitle"
                        anchors.verticalCenter: parent.verticalCenter
                        text: option.title
                        color: option.foreground
                        font: Vellamor.palette.textFont(12, option.current ? Font.DemiBold
                                                                           : Font.Normal)
                    }
                }

                background: Rectangle {
                    radius: height / 2
                    color: option.fill
                    border.width: option.current ? 0 : 1
                    border.color: Vellamor.palette.line
                }
            }
        }
    }

    AskSourceConsent {
        source: sourceModel
    }
}
