import QtQuick
import QtTest
import Vellamor.UI
import VellamorTest

// Section headers, panels, merchant badges, category tags and transaction rows in each
// theme, the rows built from the fixture workspace.
Item {
    id: stage
    width: 800
    height: 600

    TestCase {
        id: testCase
        name: "Cards"
        when: windowShown

        Component {
            id: headerComponent
            SectionHeader {
                width: 300
                Text {
                    objectName: "trailingControl"
                    text: "Edit"
                }
            }
        }

        Component {
            id: panelComponent
            Panel {
                width: 300
                Rectangle {
                    objectName: "panelChild"
                    implicitWidth: 50
                    implicitHeight: 40
                }
            }
        }

        Component {
            id: emptyPanelComponent
            Panel {
                width: 200
            }
        }

        Component {
            id: badgeComponent
            MerchantBadge {}
        }

        Component {
            id: tagComponent
            CategoryTag {}
        }

        Component {
            id: rowComponent
            TransactionRow {
                width: 600
            }
        }

        function make(component, theme, dark, properties) {
            const item = createTemporaryObject(component, stage, properties || {})
            item.Vellamor.palette = Themes.palette(theme, dark)
            return item
        }

        function alpha(color, value) {
            return Qt.rgba(color.r, color.g, color.b, value)
        }

        function test_sectionHeader_data() {
            return [
                { tag: "afterhours", theme: VellamorTheme.Afterhours, title: "RECENT ACTIVITY",
                  role: "secondaryText", spacing: 1.1, rule: false, below: 2 },
                { tag: "evergreen", theme: VellamorTheme.Evergreen, title: "Recent activity",
                  role: "text", spacing: 0, rule: false, below: 2 },
                { tag: "almanac", theme: VellamorTheme.Almanac, title: "Recent activity",
                  role: "text", spacing: 0, rule: true, below: 6 },
            ]
        }

        function test_sectionHeader(data) {
            const header = make(headerComponent, data.theme, false, { title: "Recent activity" })
            const palette = header.Vellamor.palette
            const title = findChild(header, "sectionTitle")
            compare(title.text, data.title)
            compare(title.color, palette[data.role])
            fuzzyCompare(title.font.letterSpacing, data.spacing, 0.01)
            compare(title.font.family, palette.sectionFont.family)
            compare(title.font.italic, data.theme === VellamorTheme.Almanac)
            const rule = findChild(header, "sectionRule")
            compare(rule.visible, data.rule)
            compare(rule.color, palette.text)
            compare(rule.y + rule.height, header.height)
            compare(rule.width, header.width)
            const trailing = findChild(header, "trailingControl")
            verify(trailing.visible)
            // The trailing view sits at the far end.
            const end = trailing.mapToItem(header, trailing.width, 0).x
            fuzzyCompare(end, header.width, 1)
            // Title and trailing view share their first baseline.
            fuzzyCompare(trailing.mapToItem(header, 0, trailing.baselineOffset).y,
                         title.mapToItem(header, 0, title.baselineOffset).y, 0.5)
            // The space below the row.
            const row = title.parent
            fuzzyCompare(header.height - row.height, data.below, 0.01)
        }

        function test_panel_data() {
            return [
                { tag: "afterhours", theme: VellamorTheme.Afterhours, radius: 14,
                  x: 16, y: 16 },
                { tag: "evergreen", theme: VellamorTheme.Evergreen, radius: 12, x: 16, y: 16 },
                { tag: "almanac", theme: VellamorTheme.Almanac, radius: 4, x: 0, y: 12 },
            ]
        }

        function test_panel(data) {
            const panel = make(panelComponent, data.theme, true, { padding: 16 })
            const palette = panel.Vellamor.palette
            const fill = findChild(panel, "panelFill")
            const rule = findChild(panel, "panelRule")
            const almanac = data.theme === VellamorTheme.Almanac
            compare(fill.visible, !almanac)
            compare(rule.visible, almanac)
            if (almanac) {
                compare(rule.height, 2)
                compare(rule.width, panel.width)
                compare(rule.color, palette.text)
            } else {
                compare(fill.radius, data.radius)
                compare(fill.color, palette.surface)
            }
            const child = findChild(panel, "panelChild")
            const origin = child.mapToItem(panel, 0, 0)
            compare(origin.x, data.x)
            compare(origin.y, data.y)
            compare(panel.height, 40 + 2 * data.y)
            // The content spans the panel's width inside its insets.
            compare(findChild(panel, "panelContent").width, panel.width - 2 * data.x)
        }

        function test_emptyAlmanacPanelStillDrawsItsRule() {
            const panel = make(emptyPanelComponent, VellamorTheme.Almanac, false)
            verify(findChild(panel, "panelRule").visible)
            // Only the insets above and below remain.
            compare(panel.height, 2 * 0.75 * 16)
        }

        function test_merchantBadge_data() {
            return [
                { tag: "afterhours light", theme: VellamorTheme.Afterhours, dark: false,
                  radius: 0.28, fill: 0.14, text: 0.95 },
                { tag: "evergreen dark is round", theme: VellamorTheme.Evergreen, dark: true,
                  radius: 0.5, fill: 0.2, text: 1 },
                { tag: "almanac dark", theme: VellamorTheme.Almanac, dark: true, radius: 0.28,
                  fill: 0.2, text: 1 },
            ]
        }

        function test_merchantBadge(data) {
            const badge = make(badgeComponent, data.theme, data.dark,
                               { name: "Whole Foods Market", colorIndex: 3, size: 40 })
            const palette = badge.Vellamor.palette
            const tile = findChild(badge, "badgeTile")
            const initials = findChild(badge, "badgeInitials")
            compare(badge.width, 40)
            compare(badge.height, 40)
            compare(initials.text, "WF")
            compare(initials.color, palette.category(3))
            compare(initials.opacity, data.text)
            compare(initials.font.weight, Font.Bold)
            compare(initials.font.pixelSize, 15)
            fuzzyCompare(tile.radius, data.radius * 40, 0.001)
            compare(tile.color, alpha(palette.category(3), data.fill))
            verify(badge.Accessible.ignored)
        }

        function test_brandColourReplacesTheCategoryColour() {
            const badge = make(badgeComponent, VellamorTheme.Afterhours, false,
                               { name: "Chase", colorIndex: 2, brand: Qt.color("#117ACA") })
            compare(findChild(badge, "badgeInitials").color, Qt.color("#117ACA"))
            badge.brand = undefined
            compare(findChild(badge, "badgeInitials").color, badge.Vellamor.palette.category(2))
        }

        function test_categoryTag_data() {
            return [
                { tag: "afterhours", theme: VellamorTheme.Afterhours, inset: 9, filled: true },
                { tag: "evergreen", theme: VellamorTheme.Evergreen, inset: 9, filled: true },
                { tag: "almanac", theme: VellamorTheme.Almanac, inset: 0, filled: false },
            ]
        }

        function test_categoryTag(data) {
            const tag = make(tagComponent, data.theme, false, { category: fixture.chip("dining") })
            const palette = tag.Vellamor.palette
            const name = findChild(tag, "tagName")
            const emoji = findChild(tag, "tagEmoji")
            compare(name.text, "Dining")
            compare(emoji.text, "\u{1F354}")
            compare(name.font.pixelSize, 11)
            compare(name.font.italic, !data.filled)
            compare(emoji.font.italic, false)
            compare(name.color, data.filled ? palette.tagTone(1)
                                            : palette.readable(palette.secondaryText))
            // A one-colour fallback glyph is drawn in the tag's colour, never default black.
            compare(emoji.color, name.color)
            compare(findChild(tag, "tagCapsule").color,
                    data.filled ? alpha(palette.category(1), 0.14) : Qt.rgba(0, 0, 0, 0))
            compare(emoji.parent.x, data.inset)
            compare(tag.height, emoji.parent.height + (data.filled ? 8 : 0))
        }

        function test_uncategorisedTag() {
            const tag = make(tagComponent, VellamorTheme.Evergreen, true,
                             { category: fixture.chip("no-such-category") })
            compare(findChild(tag, "tagName").text, "Uncategorized")
            compare(findChild(tag, "tagEmoji").text, "\u2754")
            compare(findChild(tag, "tagName").color, tag.Vellamor.palette.tagTone(5))
            // The emoji font draws the question mark pale; a symbol in the tag colour stands in.
            verify(!findChild(tag, "tagEmoji").visible)
            const mark = findChild(tag, "tagNoCategory")
            verify(mark.visible)
            compare(mark.color, tag.Vellamor.palette.tagTone(5))
        }

        function test_rowOfAnExcludedPendingUnreviewedSplit() {
            const row = make(rowComponent, VellamorTheme.Afterhours, true,
                             { row: fixture.row("t-cafe"), showAccount: true })
            const palette = row.Vellamor.palette
            compare(findChild(row, "rowName").text, "Corner Cafe")
            verify(findChild(row, "rowPending").visible)
            compare(findChild(row, "rowPending").text, "Pending")
            const dot = findChild(row, "rowUnreviewed")
            verify(dot.visible)
            compare(dot.width, 6)
            compare(dot.color, palette.accent)
            compare(dot.Accessible.name, "Not reviewed")
            compare(findChild(row, "rowTag").category.name, "Dining")
            verify(findChild(row, "rowAccount").visible)
            compare(findChild(row, "rowAccount").text, "Sapphire Preferred")
            verify(findChild(row, "rowNote").visible)
            verify(findChild(row, "rowSplits").visible)
            const amount = findChild(row, "rowAmount")
            compare(amount.text, "\u2212$12.50")
            compare(amount.color, palette.text)
            verify(amount.struckThrough)
            // First line: name, then "Pending", then the dot.
            verify(findChild(row, "rowName").x < findChild(row, "rowPending").x)
            verify(findChild(row, "rowPending").x < dot.x)
            // Second line: tag, account, note, splits.
            verify(findChild(row, "rowTag").x < findChild(row, "rowAccount").x)
            verify(findChild(row, "rowAccount").x < findChild(row, "rowNote").x)
            verify(findChild(row, "rowNote").x < findChild(row, "rowSplits").x)
            // Inset 10 above and below the tallest part.
            const column = findChild(row, "rowName").parent.parent
            compare(row.implicitHeight, column.implicitHeight + 20)
            compare(column.mapToItem(row, 0, 0).y, 10)
        }

        function test_rowOfMoneyIn() {
            const row = make(rowComponent, VellamorTheme.Evergreen, false,
                             { row: fixture.row("t-payroll"), showAccount: true })
            const amount = findChild(row, "rowAmount")
            compare(amount.text, "+$2,500.00")
            // Evergreen's light green sits at 4.46:1 on the window background: nudged darker.
            compare(amount.color, row.Vellamor.palette.readable(row.Vellamor.palette.positive))
            verify(!amount.struckThrough)
            verify(!findChild(row, "rowUnreviewed").visible)
            verify(!findChild(row, "rowPending").visible)
            verify(!findChild(row, "rowNote").visible)
            compare(findChild(row, "rowAccount").text, "Rainy day")
            compare(findChild(row, "rowDate").text, "Mar 1")
            compare(findChild(row, "rowDate").width, 44)
            compare(findChild(row, "rowDate").font.family, "Inter")
        }

        function test_rowOfAMissingCategoryAndAccount() {
            const row = make(rowComponent, VellamorTheme.Almanac, false,
                             { row: fixture.row("t-mystery"), showAccount: true, showDate: false })
            compare(findChild(row, "rowTag").category.name, "Uncategorized")
            compare(findChild(row, "rowBadge").colorIndex, 5)
            verify(!findChild(row, "rowAccount").visible)
            verify(!findChild(row, "rowDate").visible)
            // Without the date column the badge leads the row.
            compare(findChild(row, "rowBadge").mapToItem(row, 0, 0).x, 0)
        }

        // Every width a list gives a row, down to the list beside an open detail in the
        // narrowest window:
        // its texts never run into each other or out of the row, and elide only when the
        // row is short of room.
        function test_rowAtEveryWidth_data() {
            const rows = []
            for (const theme of Themes.allThemes) {
                for (const width of [600, 400, 300]) {
                    rows.push({ tag: Themes.rawValue(theme) + " " + width, theme: theme,
                                width: width })
                }
            }
            return rows
        }

        function test_rowAtEveryWidth(data) {
            for (const id of ["t-cafe", "t-groceries", "t-payroll", "t-mystery"]) {
                const row = make(rowComponent, data.theme, false,
                                 { row: fixture.row(id), showAccount: true, width: data.width })
                waitForRendering(row)
                compare(LookCheck.faults(row), [], id)
                const amount = findChild(row, "rowAmount")
                verify(amount.mapToItem(row, amount.width, 0).x <= row.width + 0.5, id)
                if (data.width === 600) {
                    for (const name of ["rowName", "rowAccount", "tagName"])
                        verify(!findChild(row, name).truncated, id + " " + name)
                }
            }
        }

        function test_afterhoursDatesUseTheFigures() {
            const row = make(rowComponent, VellamorTheme.Afterhours, false,
                             { row: fixture.row("t-groceries") })
            const date = findChild(row, "rowDate")
            compare(date.text, "Mar 5")
            compare(date.font.family, "JetBrains Mono")
            compare(date.color, row.Vellamor.palette.secondaryText)
            verify(!findChild(row, "rowAccount").visible)
        }
    }
}
