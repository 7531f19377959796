/*
 * Turns the shapes a subclass describes into scene-graph nodes and keeps the item in step with its
 * palette. Attaching to an environment, a palette change and a resize each run layoutChanged() and
 * then update(); updatePaintNode() later asks scene() for the shapes. Under the software renderer
 * they go to a node that paints with QPainter, otherwise they are tessellated into one triangle
 * node. A process-wide flag makes the software node paint the triangles as well.
 */
#include "ui/charts/ChartItem.h"

#include <QtQml/qqml.h>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGRenderNode>
#include <QSGRendererInterface>
#include <QSGVertexColorMaterial>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "ui/theme/VellamorEnvironment.h"

namespace vellamor {

namespace {

// Read when a node receives its scene, so a change shows only after an item's next update.
std::atomic<bool> gPaintsTriangles{false};

QColor qcolor(const charts::Color& c) { return QColor::fromRgbF(c.r, c.g, c.b, c.a); }

QPolygonF polygon(const std::vector<charts::Point>& points) {
  QPolygonF out;
  out.reserve(static_cast<qsizetype>(points.size()));
  for (const auto& p : points) out.append(QPointF(p.x, p.y));
  return out;
}

// The rectangle every shape of the scene stays inside, strokes' widths included.
QRectF bounds(const charts::Scene& scene) {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // Until a first finite point arrives the zeros above are not a real box, and merging with them
  // would stretch the result to the origin. Band points (10, 20) and (30, 5) give x 9 … 31 and y 4
  // … 21.
  bool any = false;
  auto include = [&](const charts::Point& p, double margin) {
    // A NaN or infinite coordinate would spoil the whole rectangle, so such a point is left out.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    x0 = any ? std::min(x0, p.x - margin) : p.x - margin;
    y0 = any ? std::min(y0, p.y - margin) : p.y - margin;
    x1 = any ? std::max(x1, p.x + margin) : p.x + margin;
    y1 = any ? std::max(y1, p.y + margin) : p.y + margin;
    any = true;
  };
  // A stroke of width 3 widens the box by 3 × 2 + 1 = 7 on each side.
  for (const charts::Shape& shape : scene.shapes) {
    if (const auto* band = std::get_if<charts::Band>(&shape)) {
      for (const auto& p : band->a) include(p, 1);
      for (const auto& p : band->b) include(p, 1);
    } else if (const auto* stroke = std::get_if<charts::Stroke>(&shape)) {
      // A mitred corner reaches out up to four half-widths.
      for (const auto& p : stroke->points) include(p, stroke->width * 2 + 1);
    }
  }
  return any ? QRectF(QPointF(x0, y0), QPointF(x1, y1)) : QRectF();
}

// The software scene graph's node: paints the scene with the window's QPainter.
class SoftwareChartNode : public QSGRenderNode {
 public:
  explicit SoftwareChartNode(QQuickWindow* window) : window_(window) {}

  // Bounds and triangles are worked out once per scene, so render() only reads them. An empty
  // triangle list makes render() paint the shapes instead.
  void setScene(charts::Scene scene) {
    scene_ = std::move(scene);
    rect_ = bounds(scene_);
    triangles_ =
        gPaintsTriangles.load() ? charts::tessellate(scene_) : std::vector<charts::Vertex>();
  }

  void render(const RenderState* state) override {
    auto* painter = static_cast<QPainter*>(
        window_->rendererInterface()->getResource(window_, QSGRendererInterface::PainterResource));
    if (!painter) return;
    const QRegion* clip = state->clipRegion();
    // An empty region is a node clipped away entirely (scrolled out of its view), not one
    // without a clip: painting it unclipped left it over whatever lies there.
    if (clip && clip->isEmpty()) return;
    // The painter belongs to the window and is shared with other nodes, so its state is put back
    // at the end.
    painter->save();
    // QPainter reads a clip region in its current coordinates, so the clip has to be set before
    // the node's matrix is applied.
    if (clip) painter->setClipRegion(*clip, Qt::ReplaceClip);
    painter->setTransform(matrix()->toTransform());
    painter->setOpacity(inheritedOpacity());
    // This branch sets no antialiasing hint: neighbouring triangles with softened edges would show
    // seams.
    if (!triangles_.empty()) {
      paintTriangles(painter);
    } else {
      painter->setRenderHint(QPainter::Antialiasing);
      for (const charts::Shape& shape : scene_.shapes) {
        if (const auto* band = std::get_if<charts::Band>(&shape)) paint(painter, *band);
        if (const auto* stroke = std::get_if<charts::Stroke>(&shape)) paint(painter, *stroke);
      }
    }
    painter->restore();
  }

  StateFlags changedStates() const override { return {}; }
  // BoundedRectRendering promises that render() stays inside rect(), which is why bounds() must
  // allow for stroke widths and mitres.
  RenderingFlags flags() const override { return BoundedRectRendering; }
  QRectF rect() const override { return rect_; }

 private:
  static void paint(QPainter* painter, const charts::Band& band) {
    if (band.a.size() < 2) return;
    QPolygonF outline = polygon(band.a);
    // Edge b is walked backwards so the outline goes out along a and returns along b: a0, a1, b1,
    // b0. Appending it forwards would make the outline cross itself.
    for (auto it = band.b.rbegin(); it != band.b.rend(); ++it)
      outline.append(QPointF(it->x, it->y));
    QPainterPath path;
    // With winding fill, an area the outline covers twice in the same direction stays filled;
    // odd-even would leave a hole.
    path.setFillRule(Qt::WindingFill);
    path.addPolygon(outline);
    path.closeSubpath();
    if (band.paint.isSolid()) {
      painter->fillPath(path, qcolor(band.paint.top));
    } else {
      QLinearGradient gradient(0, band.paint.y0, 0, band.paint.y1);
      gradient.setColorAt(0, qcolor(band.paint.top));
      gradient.setColorAt(1, qcolor(band.paint.bottom));
      painter->fillPath(path, gradient);
    }
  }

  static void paint(QPainter* painter, const charts::Stroke& stroke) {
    // A zero width must stop here: QPen would draw it as a one-pixel line, and the dash lengths
    // below are divided by it.
    if (stroke.points.size() < 2 || stroke.width <= 0) return;
    QPen pen(qcolor(stroke.color), stroke.width);
    pen.setCapStyle(stroke.cap == charts::Cap::round ? Qt::RoundCap : Qt::FlatCap);
    pen.setJoinStyle(stroke.join == charts::Join::round ? Qt::RoundJoin : Qt::MiterJoin);
    pen.setMiterLimit(2);  // in widths: four half-widths, as the triangles
    // QPen counts dashes in pen widths: 6 on and 3 off at width 1.5 become 4 and 2.
    if (stroke.dashOn > 0)
      pen.setDashPattern({stroke.dashOn / stroke.width, stroke.dashOff / stroke.width});
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    QPolygonF line = polygon(stroke.points);
    if (stroke.closed) {
      painter->drawPolygon(line);
    } else {
      painter->drawPolyline(line);
    }
  }

  void paintTriangles(QPainter* painter) const {
    painter->setPen(Qt::NoPen);
    for (std::size_t i = 0; i + 2 < triangles_.size(); i += 3) {
      const charts::Vertex* v = &triangles_[i];
      // Each triangle gets one flat colour, the mean of its corners, so a gradient appears in
      // steps: alphas 1, 1 and 0 give about 0.67.
      charts::Color c{(v[0].color.r + v[1].color.r + v[2].color.r) / 3,
                      (v[0].color.g + v[1].color.g + v[2].color.g) / 3,
                      (v[0].color.b + v[1].color.b + v[2].color.b) / 3,
                      (v[0].color.a + v[1].color.a + v[2].color.a) / 3};
      painter->setBrush(qcolor(c));
      const QPointF corners[3] = {{v[0].x, v[0].y}, {v[1].x, v[1].y}, {v[2].x, v[2].y}};
      painter->drawConvexPolygon(corners, 3);
    }
  }

  QQuickWindow* window_;
  charts::Scene scene_;
  QRectF rect_;
  std::vector<charts::Vertex> triangles_;
};

// Returns the old node if it is already of this kind; otherwise deletes it and builds one with no
// vertices, which the caller then sizes. The ownership flags make the node free its geometry and
// material.
QSGGeometryNode* hardwareNode(QSGNode* old) {
  if (auto* node = dynamic_cast<QSGGeometryNode*>(old)) return node;
  delete old;
  auto* node = new QSGGeometryNode;
  auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 0);
  geometry->setDrawingMode(QSGGeometry::DrawTriangles);
  node->setGeometry(geometry);
  node->setFlag(QSGNode::OwnsGeometry);
  node->setMaterial(new QSGVertexColorMaterial);
  node->setFlag(QSGNode::OwnsMaterial);
  return node;
}

// Clamping comes first so the cast cannot wrap; 0.5 becomes 127.5 and rounds to 128.
unsigned char channel(float value) {
  return static_cast<unsigned char>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

// Without this flag Qt Quick does not call updatePaintNode().
ChartItem::ChartItem(QQuickItem* parent) : QQuickItem(parent) { setFlag(ItemHasContents); }

void ChartItem::attachEnvironment() {
  auto* attached = qobject_cast<VellamorEnvironment*>(
      qmlAttachedPropertiesObject<VellamorEnvironment>(this, true));
  // Several hooks lead here, and returning on the same object keeps paletteChanged from being
  // connected twice.
  if (attached == environment_) return;
  if (environment_) disconnect(environment_, nullptr, this, nullptr);
  environment_ = attached;
  if (!environment_) return;
  connect(environment_, &VellamorEnvironment::paletteChanged, this, [this] {
    layoutChanged();
    update();
  });
  // The signal reports later changes only, so the palette found on attaching is applied here.
  layoutChanged();
  update();
}

void ChartItem::classBegin() {
  QQuickItem::classBegin();
  attachEnvironment();
}

void ChartItem::componentComplete() {
  QQuickItem::componentComplete();
  attachEnvironment();
}

// Between classBegin() and componentComplete() a parent change does not attach here;
// componentComplete() does it afterwards.
void ChartItem::itemChange(ItemChange change, const ItemChangeData& value) {
  QQuickItem::itemChange(change, value);
  // Items made from C++ have no classBegin(); they join the environment when placed.
  if (change == ItemParentHasChanged && isComponentComplete()) attachEnvironment();
}

// Before attachment, as during construction, the palette is looked up on demand.
VellamorPalette ChartItem::vellamorPalette() const {
  return environment_ ? environment_->palette()
                      : VellamorEnvironment::paletteFor(const_cast<ChartItem*>(this));
}

// Opacity scales alpha alone, so the colour stays unpremultiplied; updatePaintNode() premultiplies
// for the hardware path.
charts::Color ChartItem::color(const QColor& color, double opacity) {
  return {static_cast<float>(color.redF()), static_cast<float>(color.greenF()),
          static_cast<float>(color.blueF()), static_cast<float>(color.alphaF() * opacity)};
}

charts::ChartTheme ChartItem::chartTheme(VellamorTheme theme) {
  switch (theme) {
    case VellamorTheme::Evergreen:
      return charts::ChartTheme::evergreen;
    case VellamorTheme::Almanac:
      return charts::ChartTheme::almanac;
    case VellamorTheme::Afterhours:
      break;
  }
  return charts::ChartTheme::afterhours;
}

void ChartItem::setPaintsTriangles(bool on) { gPaintsTriangles.store(on); }
bool ChartItem::paintsTriangles() { return gPaintsTriangles.load(); }

void ChartItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  // The scene is in item coordinates, so a move alone needs no new layout or repaint.
  if (newGeometry.size() != oldGeometry.size()) {
    layoutChanged();
    update();
  }
}

QSGNode* ChartItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  QQuickWindow* w = window();
  if (!w) return old;
  charts::Scene drawn = scene();
  if (w->rendererInterface()->graphicsApi() == QSGRendererInterface::Software) {
    auto* node = dynamic_cast<SoftwareChartNode*>(old);
    // The cast also fails for a null or hardware node, and the latter must be deleted before it is
    // replaced.
    if (!node) {
      delete old;
      node = new SoftwareChartNode(w);
    }
    node->setScene(std::move(drawn));
    // The same node object is returned on reuse, so the renderer learns of the new scene only
    // through this mark.
    node->markDirty(QSGNode::DirtyMaterial);
    return node;
  }

  const std::vector<charts::Vertex> vertices = charts::tessellate(drawn);
  QSGGeometryNode* node = hardwareNode(old);
  QSGGeometry* geometry = node->geometry();
  geometry->allocate(static_cast<int>(vertices.size()));
  // Fetched after allocate(), which may replace the vertex storage.
  QSGGeometry::ColoredPoint2D* out = geometry->vertexDataAsColoredPoint2D();
  // Full red at alpha 0.5 is stored as 128, 0, 0, 128.
  for (const charts::Vertex& v : vertices) {
    // The vertex-colour material blends premultiplied colours.
    const float a = std::clamp(v.color.a, 0.0f, 1.0f);
    (out++)->set(v.x, v.y, channel(v.color.r * a), channel(v.color.g * a), channel(v.color.b * a),
                 channel(a));
  }
  node->markDirty(QSGNode::DirtyGeometry);
  return node;
}

}  // namespace vellamor
