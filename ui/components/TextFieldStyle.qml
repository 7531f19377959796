import QtQuick
import QtQuick.Templates as T
import Vellamor.UI

// A one-line text field in the theme's colours: text on the surface inside a hairline
// rounded border that takes the accent while the field has focus; the placeholder in the
// muted text colour.
//
// A field whose edits are written as they are typed shows the stored text through `value`
// instead of binding `text`: it takes the value whenever it does not have the keyboard, and
// never while it has it, so a reload that brings back an older text (a keystroke's write
// still on its way) cannot overwrite what is being typed.
//
//   TextFieldStyle { value: model.stored; onTextEdited: model.store(text) }
T.TextField {
    id: control

    // The stored text; undefined for a field that binds `text` itself.
    property var value

    Binding on text {
        when: control.value !== undefined && !control.activeFocus
        value: control.value === undefined ? "" : String(control.value)
        restoreMode: Binding.RestoreNone
    }

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            placeholderText.length > 0 ? placeholder.implicitWidth + leftPadding
                                                         + rightPadding : 0,
                            contentWidth + leftPadding + rightPadding, 120)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    leftPadding: 8
    rightPadding: 8
    topPadding: 5
    bottomPadding: 5
    font: Vellamor.palette.textFont(13, Font.Normal)
    color: Vellamor.palette.text
    selectionColor: Vellamor.palette.legibleFill(Vellamor.palette.accent,
                                                 Vellamor.palette.onAccent)
    selectedTextColor: Vellamor.palette.onAccent
    placeholderTextColor: Vellamor.palette.readable(Vellamor.palette.secondaryText)
    verticalAlignment: TextInput.AlignVCenter
    selectByMouse: true

    Text {
        id: placeholder
        objectName: "fieldPlaceholder"
        x: control.leftPadding
        y: control.topPadding
        width: control.width - control.leftPadding - control.rightPadding
        height: control.height - control.topPadding - control.bottomPadding
        text: control.placeholderText
        font: control.font
        color: control.placeholderTextColor
        verticalAlignment: control.verticalAlignment
        horizontalAlignment: control.horizontalAlignment
        visible: !control.length && !control.preeditText
        elide: Text.ElideRight
        renderType: control.renderType
    }

    background: FieldFrame {
        implicitWidth: 120
        implicitHeight: 26
        radius: 6
        focused: control.activeFocus
    }
}
