import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellamor
import Vellamor.UI

// The page frame of every screen: a header with the title (after the answer source's mark
// when `provider` is set), an optional subtitle and the screen's `controls` at its right
// end, above a vertically scrolling column holding the page (the frame's children), which
// says first that the workspace is being read until its first read lands.
//
// The page starts scrolled to Tour.anchor when set, else to its end when
// Tour.scrolledToEnd, else to its top; it moves there again whenever either changes, and
// otherwise keeps the user's position. follow(item) brings an item of the page into view
// instead and keeps it there as the page grows, until the user scrolls.
Item {
    id: root

    property string title
    // Empty for none.
    property string subtitle
    property int provider: AskProvider.None
    property alias controls: controlsRow.data
    default property alias content: page.data
    // The page takes exactly the visible height and does not scroll: for a page that is one
    // list scrolling on its own (and building its rows lazily).
    property bool fillsHeight: false
    // The width the page gets: the frame's, less its margins. A page that arranges its
    // parts by width reads this, which the window sets, rather than its own width, which
    // the page's layout sets while laying out.
    readonly property real pageWidth: width - 2 * margin
    readonly property real margin: 28

    readonly property bool almanac: Vellamor.palette.isAlmanac
    readonly property string scrollIdentity:
        PageFrame.scrollIdentity(Tour.scrolledToEnd, Tour.anchor)
    // The user scrolled since the page last moved to its anchor or to the followed item.
    property bool userScrolled: false
    // The item of the page kept in view; null for the anchor.
    property Item followed: null

    function follow(item) {
        followed = item
        userScrolled = false
        scrollToAnchor()
    }

    function scrollToAnchor() {
        if (followed) {
            // Its end in view, yet never its start above the top.
            const top = followed.mapToItem(scroller.contentItem, 0, 0).y
            const y = Math.min(top, top + followed.height - scroller.height)
            scroller.contentY = Math.max(0, Math.min(y, scroller.contentHeight - scroller.height))
            return
        }
        const anchor = Tour.anchor
        const y = anchor !== undefined && anchor !== null ? anchor.y
                                                          : Tour.scrolledToEnd ? 1 : 0
        scroller.contentY = Math.max(0, (scroller.contentHeight - scroller.height) * y)
    }

    onScrollIdentityChanged: {
        followed = null
        userScrolled = false
        scrollToAnchor()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            objectName: "scaffoldHeader"
            Layout.fillWidth: true
            implicitHeight: header.implicitHeight + 22 + 14

            RowLayout {
                id: header
                x: root.margin
                y: 22
                width: parent.width - 2 * root.margin
                spacing: 12

                ColumnLayout {
                    spacing: 2

                    RowLayout {
                        spacing: 9

                        ProviderMark {
                            objectName: "scaffoldMark"
                            visible: root.provider !== AskProvider.None
                            provider: root.provider
                            size: 20
                            tint: ProviderMarks.tintsWithText(root.provider)
                                  ? Vellamor.palette.text : undefined
                        }

                        Text {
                            objectName: "scaffoldTitle"
                            text: root.title
                            color: Vellamor.palette.text
                            font: Vellamor.palette.withTracking(Vellamor.palette.titleFont(24),
                                                                Vellamor.palette.titleTracking)
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                        }
                    }

                    Text {
                        objectName: "scaffoldSubtitle"
                        visible: root.subtitle !== ""
                        text: root.subtitle
                        color: Vellamor.palette.secondaryText
                        font: root.almanac ? Vellamor.palette.serifFont(13, Font.Normal, true)
                                           : Vellamor.palette.textFont(12, Font.Normal)
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                }

                Item {
                    Layout.fillWidth: true
                }

                Row {
                    id: controlsRow
                    objectName: "scaffoldControls"
                    spacing: 8
                }
            }
        }

        Flickable {
            id: scroller
            objectName: "scaffoldScroller"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: root.fillsHeight ? height : page.implicitHeight + 28
            boundsBehavior: Flickable.StopAtBounds
            onMovementStarted: root.userScrolled = true
            // The page grows as it lays out; until the user scrolls it stays at its anchor.
            onContentHeightChanged: if (!root.userScrolled) root.scrollToAnchor()
            onHeightChanged: if (!root.userScrolled) root.scrollToAnchor()

            ScrollBar.vertical: ScrollBar {
                policy: scroller.contentHeight > scroller.height ? ScrollBar.AlwaysOn
                                                                  : ScrollBar.AlwaysOff
            }

            ColumnLayout {
                id: page
                objectName: "scaffoldPage"
                x: root.margin
                width: scroller.width - 2 * root.margin
                height: root.fillsHeight ? scroller.height : implicitHeight
                spacing: 0

                // Ahead of the page's own children.
                ReadingWorkspace {
                    Layout.bottomMargin: 18
                }
            }
        }
    }
}
