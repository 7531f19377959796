// FlowLayout: lays its visible children out left to right at their implicit sizes and
// wraps to a new line when the next one would not fit in its width, like words in a
// paragraph. Children are never stretched; each is centred vertically in its line, and
// every line starts at the left edge. `spacing` is the gap between neighbours and between
// lines.
//
// Its implicit width is all children on one line; its implicit height is what the lines
// take at its current width (all on one line while it has no width).
//
// flowRows() is the line breaking, pure and safe from any thread; the item is main-thread
// only.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QQuickItem>
#include <QSizeF>

#include <span>
#include <vector>

namespace vellamor {

struct FlowRow {
  std::vector<int> items;  // children in this line, in order
  double width = 0;        // their widths plus the spacing between them
  double height = 0;       // the tallest of them
  double y = 0;            // top of the line

  bool operator==(const FlowRow&) const = default;
};

// The lines of children of these sizes in at most `maxWidth` (infinity: no limit). A child
// goes on the current line unless the line holds one already and the child would end past
// maxWidth; an empty line takes any child, however wide. Always at least one line.
std::vector<FlowRow> flowRows(std::span<const QSizeF> sizes, double maxWidth, double spacing);

// The size the lines take: the widest line, and the bottom of the last one.
QSizeF flowSize(const std::vector<FlowRow>& rows);

class FlowLayout : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT

  Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY spacingChanged FINAL)

 public:
  explicit FlowLayout(QQuickItem* parent = nullptr);

  qreal spacing() const { return spacing_; }
  void setSpacing(qreal spacing);

 signals:
  void spacingChanged();

 protected:
  void itemChange(ItemChange change, const ItemChangeData& value) override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  void updatePolish() override;
  void componentComplete() override;

 private:
  std::vector<QQuickItem*> shownChildren() const;

  qreal spacing_ = 0;
};

}  // namespace vellamor
