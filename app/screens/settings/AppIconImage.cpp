/*
 * Paints the chosen theme's icon as a square in the item's top left corner, rendered at the
 * window's pixel density.
 */
#include "app/screens/settings/AppIconImage.h"

#include <QPainter>
#include <QQuickWindow>

#include <cmath>

#include "app/shell/icon/AppIcon.h"

namespace vellamor {

AppIconImage::AppIconImage(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
}

void AppIconImage::setTheme(int theme) {
  const auto value = static_cast<VellamorTheme>(theme);
  if (value == theme_) return;
  theme_ = value;
  emit themeChanged();
  update();
}

void AppIconImage::paint(QPainter* painter) {
  const qreal scale = window() ? window()->effectiveDevicePixelRatio() : 1.0;
  // Rounded up to whole device pixels: 33.3 at scale 1.5 is 49.95, so 50 pixels are rendered and
  // drawn 50 / 1.5 wide, one image pixel per device pixel.
  const int side = static_cast<int>(std::ceil(std::min(width(), height()) * scale));
  if (side <= 0) return;
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  painter->drawImage(QRectF(0, 0, side / scale, side / scale), AppIcon::render(theme_, side));
}

}  // namespace vellamor
