#include "ui/theme/Fonts.h"

#include <fontconfig/fontconfig.h>

#include <QGuiApplication>
#include <QtMath>
#include <algorithm>

namespace vellamor::Fonts {

namespace {

const char* family(Design design) {
  switch (design) {
    case Design::standard:
      return textFamily;
    case Design::monospaced:
      return monospacedFamily;
    case Design::rounded:
      return roundedFamily;
    case Design::serif:
      return serifFamily;
  }
  return textFamily;
}

}  // namespace

int pixelSize(qreal size) { return std::max(1, qRound(size)); }

QFont font(Design design, qreal size, int weight, bool italic) {
  QFont result(QString::fromLatin1(family(design)));
  result.setPixelSize(pixelSize(size));
  result.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 1, 1000)));
  result.setItalic(italic);
  return result;
}

void installApplicationFont() {
  QGuiApplication::setFont(font(Design::standard, 13, QFont::Normal));
}

void leaveOutCompressedSymbolFont() {
  // Debian's symbol font package installs the face three times; Qt takes whichever copy
  // fontconfig lists last, the WOFF2 one here, which FreeType decompresses on every start.
  static constexpr const char* rules =
      "<fontconfig><selectfont><rejectfont>"
      "<glob>*/MaterialIcons-Regular.woff</glob>"
      "<glob>*/MaterialIcons-Regular.woff2</glob>"
      "</rejectfont></selectfont></fontconfig>";
  // The user's own configuration, as FcInit would load it, with the rules above.
  FcConfig* config = FcInitLoadConfig();
  if (!config) return;
  if (FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(rules), FcFalse) &&
      FcConfigBuildFonts(config)) {
    FcConfigSetCurrent(config);
  }
  FcConfigDestroy(config);
}

}  // namespace vellamor::Fonts
