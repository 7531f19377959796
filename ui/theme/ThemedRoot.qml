import QtQuick
import Vellamor.UI

// Wraps the window's content: builds the palette from the stored theme and appearance and
// the desktop's light or dark mode, and installs it for every view below (and, through
// the palette, the colours Qt Quick Controls draw with).
Item {
    id: root

    Vellamor.palette: Themes.resolve(VellamorPreferences.theme, VellamorPreferences.appearance,
                                     SystemAppearance.dark)
}
