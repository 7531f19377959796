// The type faces the kit draws with, all from Debian packages installed by the setup
// script, and the one place that turns a design, a size and a weight into a QFont.
//
// Sizes are given in points and become logical pixels one to one, rounded to whole pixels.
// Weights are QFont::Weight values (100 … 900), as QML's Font.Medium etc.
#pragma once

#include <QFont>

namespace vellamor::Fonts {

// Family names as fontconfig reports them.
inline constexpr const char* textFamily = "Inter";                 // fonts-inter
inline constexpr const char* monospacedFamily = "JetBrains Mono";  // fonts-jetbrains-mono
// Lato stands in for a rounded design: its soft details come closest among the packaged
// faces that also draw digits of equal width, which amounts need.
inline constexpr const char* roundedFamily = "Lato";             // fonts-lato
inline constexpr const char* serifFamily = "Linux Libertine O";  // fonts-linuxlibertine
inline constexpr const char* symbolFamily =
    "Material Icons";  // fonts-material-design-icons-iconfont
inline constexpr const char* emojiFamily = "Noto Color Emoji";  // fonts-noto-color-emoji

enum class Design { standard, monospaced, rounded, serif };

// A font of the design at `size` points (as logical pixels) and `weight`.
QFont font(Design design, qreal size, int weight, bool italic = false);

// The whole-pixel size a point size is drawn at (at least 1).
int pixelSize(qreal size);

// Makes the text design at 13 points the application's default font, which Qt Quick
// Controls and widgets take for text that sets no font of its own (tooltips, the menu
// bar). Call once the application object exists.
void installApplicationFont();

// Makes fontconfig list the symbol font only in its TrueType form, which opens without
// decompression. Call before the first font is loaded (fontconfig is then set up once).
void leaveOutCompressedSymbolFont();

}  // namespace vellamor::Fonts
