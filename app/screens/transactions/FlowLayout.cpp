/*
 * Breaks a list of sizes into lines and places the visible children accordingly. Child, width and
 * spacing changes only request a polish; updatePolish then does the whole layout in one go,
 * however many requests came before it. It positions the children first and then publishes the
 * implicit size computed from the same rows.
 */
#include "app/screens/transactions/FlowLayout.h"

#include <algorithm>
#include <limits>

namespace vellamor {

std::vector<FlowRow> flowRows(std::span<const QSizeF> sizes, double maxWidth, double spacing) {
  // Starting with one empty row lets flowSize read the last row even when there are no children.
  std::vector<FlowRow> rows(1);
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const QSizeF size = sizes[i];
    FlowRow* row = &rows.back();
    // With widths 40, 50 and 30, spacing 10 and a limit of 100, the second child ends at exactly
    // 100 and stays; the third would end at 140 and wraps.
    if (!row->items.empty() && row->width + spacing + size.width() > maxWidth) {
      FlowRow next;
      next.y = row->y + row->height + spacing;
      rows.push_back(next);
      // Growing the vector may move its rows, so the pointer is taken again.
      row = &rows.back();
    }
    if (!row->items.empty()) row->width += spacing;
    row->items.push_back(static_cast<int>(i));
    row->width += size.width();
    row->height = std::max(row->height, size.height());
  }
  return rows;
}

QSizeF flowSize(const std::vector<FlowRow>& rows) {
  double width = 0;
  for (const FlowRow& row : rows) width = std::max(width, row.width);
  const FlowRow& last = rows.back();
  return {width, last.y + last.height};
}

FlowLayout::FlowLayout(QQuickItem* parent) : QQuickItem(parent) {}

void FlowLayout::setSpacing(qreal spacing) {
  if (spacing == spacing_) return;
  spacing_ = spacing;
  emit spacingChanged();
  polish();
}

std::vector<QQuickItem*> FlowLayout::shownChildren() const {
  std::vector<QQuickItem*> shown;
  for (QQuickItem* child : childItems()) {
    if (child->isVisible()) shown.push_back(child);
  }
  return shown;
}

void FlowLayout::itemChange(ItemChange change, const ItemChangeData& value) {
  if (change == ItemChildAddedChange) {
    QQuickItem* child = value.item;
    // Only implicit sizes are watched. The layout sets the children's actual sizes itself, and
    // listening to those would make it trigger itself.
    connect(child, &QQuickItem::implicitWidthChanged, this, &QQuickItem::polish);
    connect(child, &QQuickItem::implicitHeightChanged, this, &QQuickItem::polish);
    connect(child, &QQuickItem::visibleChanged, this, &QQuickItem::polish);
    polish();
  } else if (change == ItemChildRemovedChange) {
    disconnect(value.item, nullptr, this, nullptr);
    polish();
  }
  QQuickItem::itemChange(change, value);
}

void FlowLayout::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  // A new height cannot change the line breaks, and the layout's own implicit height may cause
  // one, so only width asks for a new layout.
  if (newGeometry.width() != oldGeometry.width()) polish();
}

void FlowLayout::componentComplete() {
  QQuickItem::componentComplete();
  polish();
}

void FlowLayout::updatePolish() {
  const std::vector<QQuickItem*> children = shownChildren();
  std::vector<QSizeF> sizes;
  sizes.reserve(children.size());
  for (QQuickItem* child : children)
    sizes.emplace_back(child->implicitWidth(), child->implicitHeight());

  const double unlimited = std::numeric_limits<double>::infinity();
  const QSizeF oneLine = flowSize(flowRows(sizes, unlimited, spacing_));
  const double available = width() > 0 ? width() : unlimited;
  const std::vector<FlowRow> rows = flowRows(sizes, available, spacing_);

  for (const FlowRow& row : rows) {
    double x = 0;
    for (int index : row.items) {
      QQuickItem* child = children[static_cast<std::size_t>(index)];
      const QSizeF size = sizes[static_cast<std::size_t>(index)];
      child->setSize(size);
      child->setPosition({x, row.y + (row.height - size.height()) / 2});
      x += size.width() + spacing_;
    }
  }
  setImplicitWidth(oneLine.width());
  setImplicitHeight(flowSize(rows).height());
}

}  // namespace vellamor
