import QtQuick
import Vellamor

// A screen whose module is not in this build: the page frame with its title and nothing
// else.
ScreenScaffold {
    objectName: "placeholderScreen"
}
