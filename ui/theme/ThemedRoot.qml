import QtQuick
import Vellamor.UI

// Wraps the window's content: builds the palette from the stored theme and appearance and
// the desktop's light or dark mode, and installs it for every view below. Controls take
// the accent as their tint and the text colour as their foreground.
Item {
    id: root

    Vellamor.palette: Themes.resolve(VellamorPreferences.theme, VellamorPreferences.appearance,
                                     SystemAppearance.dark)

    palette.highlight: Vellamor.palette.accent
    palette.highlightedText: Vellamor.palette.onAccent
    palette.windowText: Vellamor.palette.text
    palette.text: Vellamor.palette.text
    palette.buttonText: Vellamor.palette.text
}
