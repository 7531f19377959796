import QtQuick
import Vellamor.UI

// A text field of the settings: the kit's field on the page colour, a hairline border that
// turns to the focus ring while typing. A field written as it is typed shows the stored text
// through `value` (see TextFieldStyle).
TextFieldStyle {
    id: root

    topPadding: 6
    bottomPadding: 6

    background: FieldFrame {
        implicitHeight: 30
        radius: 6
        color: Vellamor.palette.contentBackground
        focused: root.activeFocus
    }
}
