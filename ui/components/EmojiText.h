// EmojiText: a short text, typically one emoji, drawn as Text would draw it from a picture
// made once per text, font, colour and pixel ratio and shared by every item showing it.
//
// Qt 6.4 keeps no glyph of a colour font in its cache: every layout and every redraw of a
// Text holding an emoji decodes the glyph's PNG again, which made the category tags most of
// the cost of filling a list. Its size and baseline are those of a Text with the same text
// and font (one line, no wrapping, no eliding).
//
// Main thread only; the render thread reads the picture while the main thread is blocked.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QQuickItem>
#include <QString>

namespace vellamor {

class EmojiText : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT

  Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged FINAL)
  // The colour of glyphs that have none of their own (a one-colour fallback font).
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged FINAL)
  Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged FINAL)

 public:
  explicit EmojiText(QQuickItem* parent = nullptr);

  QString text() const { return text_; }
  void setText(const QString& text);
  QColor color() const { return color_; }
  void setColor(const QColor& color);
  QFont font() const { return font_; }
  void setFont(const QFont& font);

  // How many pictures are kept at most; the least recently used go first.
  static constexpr int keptPictures = 256;

 signals:
  void textChanged();
  void colorChanged();
  void fontChanged();

 protected:
  void componentComplete() override;
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
  void updatePolish() override;
  void itemChange(ItemChange change, const ItemChangeData& value) override;

 private:
  void measure();
  // Measures now, or once QML has set every property: a text set before its font would be
  // laid out in the default font first, its glyph loaded at a size nothing shows.
  void measureWhenComplete();

  QString text_;
  QColor color_{Qt::black};
  QFont font_;
  // The picture drawn, and whether the paint node still shows an older one.
  QImage picture_;
  bool pictureChanged_ = false;
};

}  // namespace vellamor
