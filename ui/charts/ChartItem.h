// ChartItem: the base of the kit's drawn chart items. A subclass keeps its inputs as typed
// properties and describes what it draws as a charts::Scene; this class turns the scene
// into scene-graph nodes in updatePaintNode, reusing the previous node:
//
//   hardware scene graph   one geometry node of vertex-coloured triangles (tessellate())
//   software scene graph   one render node that paints the shapes with QPainter
//
// The software path is what runs on the offscreen platform (tests, screenshots) and on
// machines without OpenGL, where geometry nodes are not drawn at all.
//
// The palette comes from the view environment (`Vellamor.palette` of the nearest item
// above that sets one); a change of palette or size redraws the item. Main thread only,
// except scene(), which the render thread calls while the main thread is blocked.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QQuickItem>

#include "ui/charts/geometry/ChartScene.h"
#include "ui/charts/geometry/ChartTheme.h"
#include "ui/theme/VellamorPalette.h"

namespace vellamor {

class VellamorEnvironment;

class ChartItem : public QQuickItem {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  explicit ChartItem(QQuickItem* parent = nullptr);

  // The palette the item draws with.
  VellamorPalette vellamorPalette() const;

  // Colours of the palette as the geometry takes them.
  static charts::Color color(const QColor& color, double opacity = 1);
  static charts::ChartTheme chartTheme(VellamorTheme theme);

  // For the screenshot tool: the software painter draws the hardware path's triangles
  // instead of the shapes, so its pictures show what the GPU gets. Off by default.
  static void setPaintsTriangles(bool on);
  static bool paintsTriangles();

 protected:
  // What to draw now, in item coordinates.
  virtual charts::Scene scene() const = 0;

  // Called when the palette or the size changed, before the redraw; subclasses recompute
  // what depends on them (measured labels, say).
  virtual void layoutChanged() {}

  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  void classBegin() override;
  void componentComplete() override;
  void itemChange(ItemChange change, const ItemChangeData& value) override;

 private:
  // Follows the item's `Vellamor` attached object. Not done in the constructor: the QML
  // engine sets up the object's QML data after constructing it, which would orphan an
  // attached object made earlier.
  void attachEnvironment();

  VellamorEnvironment* environment_ = nullptr;
};

}  // namespace vellamor
