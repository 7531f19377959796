import QtQuick
import Vellamor.UI

// The small mark of an answer source, fitted into a `size` × `size` square. Claude and
// Gemini drawings are enlarged around the square's centre (they overflow it; the layout
// still reserves the square). Without `tint` each mark has its own colouring; with one it is
// drawn in the tint alone. Decoration only: the text beside it names the source.
Item {
    id: root

    property int provider: AskProvider.Apple
    property real size: 20
    // A colour replacing the mark's own colouring, or undefined.
    property var tint: undefined

    readonly property bool tinted: tint !== undefined && tint !== null
    readonly property url markSource: ProviderMarks.markSource(ProviderMarks.markName(provider))
    // The platform's primary text colour for monochrome marks.
    readonly property color primaryText: Vellamor.palette.dark ? "#FFFFFF" : "#000000"

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    Loader {
        id: drawn
        objectName: "providerDrawnMark"
        anchors.centerIn: parent
        width: root.size
        height: root.size
        scale: ProviderMarks.scale(root.provider)
        active: String(root.markSource) !== ""
        source: root.markSource
        onLoaded: item.color = Qt.binding(() => root.tinted
                                          ? root.tint
                                          : ProviderMarks.markColor(root.provider,
                                                                    root.primaryText))
    }

    SymbolMark {
        objectName: "providerSymbolMark"
        anchors.fill: parent
        visible: drawn.status !== Loader.Ready
        tint: root.tint
    }
}
