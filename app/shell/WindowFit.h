// WindowFit: keeps the main window and its least size within the available area of the
// screen it is on (the desktop's work area, in device-independent pixels). A small screen
// or a scale factor offers less than the window asks for: at QT_SCALE_FACTOR=2 a 1600×1000
// screen is an 800×500 area, smaller than the window's usual least size.
//
// The window opens at `size` and its least size is `minimumSize`, each bounded by that area
// less the window's frame. Moving to another screen, or a change of the screen's area, bounds
// the least size again and shrinks a window that no longer fits; a larger area gives the
// asked-for least size back. Main thread only.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QSize>
#include <QSizeF>
#include <QWindow>

namespace vellamor {

class WindowFit : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(QWindow* window READ window WRITE setWindow NOTIFY windowChanged)
  // In device-independent pixels; QML's sizes are real.
  Q_PROPERTY(QSizeF size READ size WRITE setSize NOTIFY sizeChanged)
  Q_PROPERTY(QSizeF minimumSize READ minimumSize WRITE setMinimumSize NOTIFY minimumSizeChanged)

 public:
  using QObject::QObject;

  QWindow* window() const { return window_; }
  void setWindow(QWindow* window);
  QSizeF size() const { return size_; }
  void setSize(QSizeF size);
  QSizeF minimumSize() const { return minimumSize_; }
  void setMinimumSize(QSizeF size);

  void classBegin() override {}
  void componentComplete() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 signals:
  void windowChanged();
  void sizeChanged();
  void minimumSizeChanged();

 private:
  // Bounds the window by its screen's area; `opening` also gives it its opening size.
  void fit(bool opening);
  void follow();
  void watchScreenArea();

  QPointer<QWindow> window_;
  QSize size_;
  QSize minimumSize_;
  bool complete_ = false;
  QMetaObject::Connection screenArea_;
};

}  // namespace vellamor
