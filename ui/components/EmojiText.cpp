/*
 * Paints a line of text once into an image and shows that image as a textured scene graph node. A
 * new text or font measures the item and asks for a polish; a new colour, window or pixel ratio
 * asks for the polish alone. updatePolish() then fetches the picture from the cache and, if it is
 * another one, raises pictureChanged_ and calls update(), after which updatePaintNode() builds the
 * node. Measuring and painting share lay(), so size and picture agree.
 */
#include "ui/components/EmojiText.h"

#include <QCache>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QTextLayout>
#include <QTextOption>

#include <cmath>
#include <limits>
#include <memory>

namespace vellamor {

namespace {

// One line of `text` laid out as QQuickText lays out an unwrapped line.
struct Line {
  // Kept beside the line, which refers into it and is unusable once the layout is gone.
  std::unique_ptr<QTextLayout> layout;
  QTextLine line;
};

Line lay(const QString& text, const QFont& font) {
  Line made{std::make_unique<QTextLayout>(text, font), {}};
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  option.setUseDesignMetrics(true);
  made.layout->setTextOption(option);
  made.layout->beginLayout();
  made.line = made.layout->createLine();
  if (made.line.isValid()) made.line.setLineWidth(std::numeric_limits<int>::max() / 4);
  made.layout->endLayout();
  return made;
}

struct Shape {
  QSizeF size;
  qreal ascent = 0;
};

QString shapeKey(const QString& text, const QFont& font) { return text + QChar(0x1f) + font.key(); }

// By value: a later insertion may evict the cached one.
Shape shapeOf(const QString& text, const QFont& font) {
  static QCache<QString, Shape> shapes(EmojiText::keptPictures);
  const QString key = shapeKey(text, font);
  if (const Shape* found = shapes.object(key)) return *found;
  Shape shape;
  const Line made = lay(text, font);
  if (made.line.isValid()) {
    shape.size = {made.line.naturalTextWidth(), made.line.height()};
    shape.ascent = made.line.ascent();
  }
  shapes.insert(key, new Shape(shape));
  return shape;
}

QImage pictureOf(const QString& text, const QFont& font, const QColor& color, qreal ratio) {
  static QCache<QString, QImage> pictures(EmojiText::keptPictures);
  // Colour and ratio are in the key because they change the pixels; the shape needs neither.
  const QString key = shapeKey(text, font) + QChar(0x1f) + QString::number(color.rgba(), 16) +
                      QChar(0x1f) + QString::number(ratio);
  if (const QImage* found = pictures.object(key)) return *found;
  const Shape shape = shapeOf(text, font);
  // Rounded up to keep the last partial pixel: a width of 20.3 at ratio 1.5 is 30.45, giving 31
  // pixels.
  const QSize pixels(static_cast<int>(std::ceil(shape.size.width() * ratio)),
                     static_cast<int>(std::ceil(shape.size.height() * ratio)));
  // An image with a zero side is null and cannot be painted on, hence at least 1 by 1.
  QImage picture(pixels.expandedTo({1, 1}), QImage::Format_ARGB32_Premultiplied);
  // Set before painting, so the painter works in item units while the glyphs get the full
  // resolution.
  picture.setDevicePixelRatio(ratio);
  picture.fill(Qt::transparent);
  {
    QPainter painter(&picture);
    painter.setPen(color);
    const Line made = lay(text, font);
    made.layout->draw(&painter, {0, 0});
  }
  pictures.insert(key, new QImage(picture));
  return picture;
}

}  // namespace

EmojiText::EmojiText(QQuickItem* parent) : QQuickItem(parent) {
  setFlag(ItemHasContents);
  measure();
}

void EmojiText::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  measureWhenComplete();
  emit textChanged();
}

void EmojiText::setColor(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  polish();
  emit colorChanged();
}

void EmojiText::setFont(const QFont& font) {
  if (font == font_) return;
  font_ = font;
  measureWhenComplete();
  emit fontChanged();
}

void EmojiText::measure() {
  const Shape shape = shapeOf(text_, font_);
  setImplicitSize(shape.size.width(), shape.size.height());
  setBaselineOffset(shape.ascent);
  polish();
}

void EmojiText::measureWhenComplete() {
  if (isComponentComplete()) measure();
}

void EmojiText::componentComplete() {
  QQuickItem::componentComplete();
  measure();
}

void EmojiText::updatePolish() {
  const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
  QImage picture = text_.isEmpty() ? QImage() : pictureOf(text_, font_, color_, ratio);
  // Copies of a cached image share its key, so an unchanged picture stops here without a new
  // texture. One that was evicted and painted again has a new key and is uploaded again.
  if (picture.cacheKey() == picture_.cacheKey()) return;
  picture_ = std::move(picture);
  pictureChanged_ = true;
  update();
}

void EmojiText::itemChange(ItemChange change, const ItemChangeData& value) {
  if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged) polish();
  QQuickItem::itemChange(change, value);
}

QSGNode* EmojiText::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  if (picture_.isNull() || !window()) {
    delete old;
    return nullptr;
  }
  auto* node = static_cast<QSGImageNode*>(old);
  // A new picture gets a new node, which owns its texture and frees it with itself.
  if (node && pictureChanged_) {
    delete node;
    node = nullptr;
  }
  // Also reached with pictureChanged_ false when there is no old node: the texture is then made
  // again from picture_.
  if (!node) {
    node = window()->createImageNode();
    node->setTexture(window()->createTextureFromImage(picture_));
    node->setOwnsTexture(true);
    // Drawn at its own size: the nearest pixel keeps the glyph's edges as Text draws them.
    node->setFiltering(QSGTexture::Nearest);
    pictureChanged_ = false;
  }
  // 31 pixels at ratio 1.5 are about 20.67 units wide, so each texel covers one device pixel.
  node->setRect(QRectF(QPointF(0, 0), picture_.deviceIndependentSize()));
  return node;
}

}  // namespace vellamor
