#include "app/shell/icon/AppIcon.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vellamor::AppIcon {

namespace {

struct Look {
  QColor top, bottom;  // the tile's gradient
  QColor line;         // the rising line and its end dot
  QColor rule;         // the faint baseline
};

Look look(VellamorTheme theme) {
  switch (theme) {
    case VellamorTheme::Evergreen:
      return {QColor(0x3DD6A0), QColor(0x17805E), QColor(0xFFFFFF), QColor(255, 255, 255, 90)};
    case VellamorTheme::Almanac:
      return {QColor(0xFAF6EC), QColor(0xF1EADA), QColor(0xB4532A), QColor(0x21, 0x1D, 0x17, 70)};
    case VellamorTheme::Afterhours:
      break;
  }
  return {QColor(0x8A6BFF), QColor(0x3B22C4), QColor(0xB6F24A), QColor(255, 255, 255, 80)};
}

}  // namespace

QImage render(VellamorTheme theme, int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  const Look colors = look(theme);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(size / 256.0, size / 256.0);

  // The tile: a rounded square inset like desktop icons are.
  const QRectF tile(16, 16, 224, 224);
  QLinearGradient fill(tile.topLeft(), tile.bottomRight());
  fill.setColorAt(0, colors.top);
  fill.setColorAt(1, colors.bottom);
  QPainterPath tilePath;
  tilePath.addRoundedRect(tile, 52, 52);
  painter.fillPath(tilePath, fill);
  if (theme == VellamorTheme::Almanac) {
    painter.setPen(QPen(QColor(0xDCD2BD), 4));
    painter.drawPath(tilePath);
  }

  // A baseline and a line that dips and then climbs: a balance growing over time.
  painter.setPen(QPen(colors.rule, 6, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(60, 186), QPointF(196, 186));
  QPainterPath line;
  line.moveTo(60, 118);
  line.cubicTo(84, 118, 92, 158, 118, 158);
  line.cubicTo(146, 158, 150, 84, 188, 76);
  painter.setPen(QPen(colors.line, 18, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(line);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colors.line);
  painter.drawEllipse(QPointF(190, 76), 17, 17);
  painter.end();
  return image;
}

std::vector<QImage> images(VellamorTheme theme) {
  std::vector<QImage> squares;
  for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) squares.push_back(render(theme, size));
  return squares;
}

QIcon icon(const std::vector<QImage>& images) {
  QIcon result;
  for (const QImage& square : images) result.addPixmap(QPixmap::fromImage(square));
  return result;
}

QIcon icon(VellamorTheme theme) { return icon(images(theme)); }

void apply(VellamorTheme theme) { apply(images(theme)); }

void apply(const std::vector<QImage>& images) { QGuiApplication::setWindowIcon(icon(images)); }

}  // namespace vellamor::AppIcon
