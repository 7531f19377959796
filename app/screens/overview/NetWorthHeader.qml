pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Vellamor.Overview
import Vellamor.UI

// The top of the overview: the first line (a caption, or the almanac's spoken sentence),
// net worth in large figures with its change over the period, and in afterhours the totals
// of the account groups.
ColumnLayout {
    id: root

    required property OverviewModel model

    readonly property int theme: Vellamor.palette.theme
    readonly property bool almanac: theme === VellamorTheme.Almanac
    readonly property bool afterhours: theme === VellamorTheme.Afterhours
    readonly property real heroSize: almanac ? 30 : 42

    spacing: 6

    Text {
        objectName: "netWorthCaption"
        visible: !root.almanac
        text: root.afterhours ? qsTr("NET WORTH") : qsTr("Net worth")
        color: Vellamor.palette.secondaryText
        font: root.afterhours
              ? Vellamor.palette.withTracking(Vellamor.palette.textFont(11, Font.Bold), 1.1)
              : Vellamor.palette.textFont(13, Font.Medium)
    }

    Text {
        objectName: "netWorthSentence"
        visible: root.almanac
        text: root.model.netWorthSentence
        color: Vellamor.palette.text
        // Hidden in the other themes, where the default text font spares loading a serif face.
        font: root.almanac
              ? Vellamor.palette.withTracking(Vellamor.palette.serifFont(26, Font.Medium), -0.3)
              : Vellamor.palette.textFont(13, Font.Normal)
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }

    // The figures on one first baseline.
    Item {
        id: moneyRow
        implicitWidth: change.x + change.implicitWidth + 12 + period.implicitWidth
        implicitHeight: Math.max(hero.implicitHeight, change.y + change.implicitHeight,
                                 period.y + period.implicitHeight)
        Layout.fillWidth: true

        FontMetrics {
            id: heroMetrics
            font: Vellamor.palette.numberFont(root.heroSize, Font.DemiBold)
        }

        HeroMoney {
            id: hero
            objectName: "netWorthHero"
            value: root.model.worth
            size: root.heroSize
        }

        Text {
            id: change
            objectName: "netWorthChange"
            x: hero.implicitWidth + 12
            y: heroMetrics.ascent - baselineOffset
            text: root.model.changeText
            color: Vellamor.palette.readable(root.model.changeDown ? Vellamor.palette.negative
                                                                   : Vellamor.palette.positive)
            font: Vellamor.palette.numberFont(13, Font.Medium)
        }

        Text {
            id: period
            objectName: "netWorthPeriod"
            x: change.x + change.implicitWidth + 12
            y: heroMetrics.ascent - baselineOffset
            text: root.model.periodLabel
            color: Vellamor.palette.secondaryText
            font: Vellamor.palette.textFont(12, Font.Normal)
        }
    }

    Row {
        objectName: "netWorthGroups"
        visible: root.afterhours && root.model.groups.length > 0
        spacing: 18

        Repeater {
            model: root.model.groups

            Row {
                id: group
                required property overviewGroupTotal modelData
                objectName: "netWorthGroup." + modelData.label
                spacing: 6

                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 9
                    height: 9
                    radius: 2
                    color: Vellamor.palette.category(group.modelData.colorIndex)
                }

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: group.modelData.label
                    color: Vellamor.palette.secondaryText
                    font: Vellamor.palette.textFont(12, Font.Normal)
                }

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: group.modelData.amountText
                    color: Vellamor.palette.text
                    font: Vellamor.palette.numberFont(12, Font.Medium)
                }
            }
        }
    }
}
