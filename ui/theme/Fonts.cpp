#include "ui/theme/Fonts.h"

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

}  // namespace vellamor::Fonts
