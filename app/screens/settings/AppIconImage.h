// AppIconImage: the app's icon of a theme, drawn at the item's size (the theme cards and
// About show the icon each theme gives the app).
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QQuickPaintedItem>

#include "ui/theme/VellamorTheme.h"

namespace vellamor {

class AppIconImage : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT

  Q_PROPERTY(int theme READ theme WRITE setTheme NOTIFY themeChanged FINAL)

 public:
  explicit AppIconImage(QQuickItem* parent = nullptr);

  int theme() const { return static_cast<int>(theme_); }
  void setTheme(int theme);
  void paint(QPainter* painter) override;

 signals:
  void themeChanged();

 private:
  VellamorTheme theme_ = VellamorTheme::Afterhours;
};

}  // namespace vellamor
