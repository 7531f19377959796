#include "tests/support/qt/LookCheck.h"

#include <QtQml/qqml.h>
#include <QtTest/qtestsystem.h>
#include <QFont>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <vector>

#include "ui/theme/Contrast.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/VellamorEnvironment.h"

namespace vellamor::testing {

namespace {

// Two rectangles that share less than this in either direction only touch: line boxes of
// stacked text meet, and rounding places neighbours a pixel apart or into each other.
constexpr qreal kTouch = 2;
// A ground laid together here and by the drawing differs by a unit of a channel or so.
constexpr double kRounding = 0.02;
constexpr int kElideNone = 3;  // Qt.ElideNone
constexpr int kNoWrap = 0;     // Text.NoWrap

bool isText(const QObject* item) { return item->inherits("QQuickText"); }
bool isPopup(const QObject* object) { return object && object->inherits("QQuickPopup"); }
bool isPopupItem(const QObject* object) { return object && object->inherits("QQuickPopupItem"); }
bool isScrolling(const QObject* item) { return item->inherits("QQuickFlickable"); }

QString textOf(const QObject* item) { return item->property("text").toString(); }

// The QML type's name ("Text", "MenuStyle").
QString typeOf(const QObject* object) {
  QString type = QString::fromLatin1(object->metaObject()->className());
  type = type.left(type.indexOf(QLatin1String("_QML")));
  return type.startsWith(QLatin1String("QQuick")) ? type.mid(6) : type;
}

// "name", or the type and the text it shows, with the nearest named item above.
QString describe(const QQuickItem* item) {
  if (!item->objectName().isEmpty()) return item->objectName();
  const QString type = typeOf(item);
  QString text = textOf(item).simplified();
  if (text.size() > 40) text = text.left(39) + QChar(0x2026);
  QString description = text.isEmpty() ? type : type + QLatin1String(" \"") + text + u'"';
  for (const QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
    if (!up->objectName().isEmpty()) return description + QLatin1String(" in ") + up->objectName();
  }
  return description;
}

bool overlaps(const QRectF& a, const QRectF& b) {
  const QRectF shared = a.intersected(b);
  return shared.width() > kTouch && shared.height() > kTouch;
}

bool contains(const QRectF& outer, const QRectF& inner) {
  return inner.left() >= outer.left() - 0.5 && inner.top() >= outer.top() - 0.5 &&
         inner.right() <= outer.right() + 0.5 && inner.bottom() <= outer.bottom() + 0.5;
}

QRectF sceneRect(const QQuickItem* item) {
  return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// The item that shows a popup's background and content.
QQuickItem* popupItemOf(const QObject* popup) {
  for (QObject* child : popup->children()) {
    if (isPopupItem(child)) return static_cast<QQuickItem*>(child);
  }
  return nullptr;
}

// The item a popup opens from: the one it is shown over, unless that is the overlay.
QQuickItem* openerOf(const QObject* popup) {
  auto* shownOver = popup->property("parent").value<QQuickItem*>();
  if (shownOver && shownOver->inherits("QQuickOverlay")) return nullptr;
  return shownOver;
}

// The next item up, through a popup to the item it opens from (else the one declaring it).
QQuickItem* upFrom(const QQuickItem* item) {
  if (isPopupItem(item) && isPopup(item->parent())) {
    if (QQuickItem* opener = openerOf(item->parent())) return opener;
    for (QObject* up = item->parent()->parent(); up; up = up->parent()) {
      if (auto* owner = qobject_cast<QQuickItem*>(up)) return owner;
    }
    return nullptr;
  }
  return item->parentItem();
}

bool isUnder(const QQuickItem* item, const QQuickItem* root) {
  for (const QQuickItem* up = item; up; up = upFrom(up)) {
    if (up == root) return true;
  }
  return false;
}

// A text as drawn: where its glyphs stand, and the part of that left by the items that
// clip it (all of them, and those that are not scrolling views).
struct DrawnText {
  QQuickItem* item;
  QRectF painted;
  QRectF shown;
  QRectF uncut;
  qreal opacity;  // its own and its ancestors'
};

class Walk {
 public:
  explicit Walk(QQuickItem* top) : top_(top) {}

  // The shown texts under `item` (not entering open popups' items, which hang elsewhere).
  std::vector<DrawnText> texts(QQuickItem* item) {
    std::vector<DrawnText> found;
    collect(item, 1.0, found);
    return found;
  }

 private:
  void collect(QQuickItem* item, qreal opacity, std::vector<DrawnText>& found) {
    if (!item->isVisible()) return;
    opacity *= item->opacity();
    if (opacity < 0.05) return;
    if (isText(item) && !textOf(item).trimmed().isEmpty()) {
      DrawnText text{item, item->mapRectToScene(item->boundingRect()), {}, {}, opacity};
      text.shown = text.painted;
      text.uncut = text.painted;
      for (QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
        if (!up->clip()) continue;
        const QRectF clip = up->mapRectToScene(up->clipRect());
        text.shown = text.shown.intersected(clip);
        if (!isScrolling(up)) text.uncut = text.uncut.intersected(clip);
        if (up == top_) break;
      }
      if (!text.shown.isEmpty()) found.push_back(text);
    }
    for (QQuickItem* child : item->childItems()) {
      if (isPopupItem(child) || child->inherits("QQuickOverlay")) continue;
      collect(child, opacity, found);
    }
  }

  QQuickItem* top_;
};

bool insidePopup(const QQuickItem* item) {
  for (const QQuickItem* up = item; up; up = up->parentItem()) {
    if (isPopupItem(up)) return true;
  }
  return false;
}

bool isAncestor(const QQuickItem* maybe, const QQuickItem* item) {
  for (const QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
    if (up == maybe) return true;
  }
  return false;
}

void textFaults(const std::vector<DrawnText>& texts, QStringList& faults) {
  for (const DrawnText& text : texts) {
    const QQuickItem* item = text.item;
    // No theme draws text in pure black: such text took no colour from the palette (and
    // is lost on the dark themes' grounds).
    if (item->property("color").value<QColor>() == QColor(Qt::black)) {
      faults << describe(item) + QLatin1String(" takes no colour from the theme");
    }
    if (item->property("wrapMode").toInt() == kNoWrap &&
        item->property("elide").toInt() == kElideNone &&
        item->property("contentWidth").toReal() > item->width() + 1) {
      faults << describe(item) + QLatin1String(" runs past its box (neither elides nor wraps)");
    }
    if (text.uncut.width() < text.painted.width() - 1 ||
        text.uncut.height() < text.painted.height() - 1) {
      faults << describe(item) + QLatin1String(" is cut off by an item that clips it");
    }
    // A layout squeezed below what its items need lets them run out of it, over its
    // neighbours or past the card it sits in.
    // (A turned glyph's box is no measure of where it draws.)
    for (QQuickItem* up = item->parentItem(); up && item->rotation() == 0; up = up->parentItem()) {
      if (up->inherits("QQuickLayout") && !contains(sceneRect(up), text.shown)) {
        faults << describe(item) + QLatin1String(" runs out of ") + describe(up);
        break;
      }
    }
  }
  for (std::size_t i = 0; i < texts.size(); ++i) {
    for (std::size_t j = i + 1; j < texts.size(); ++j) {
      const DrawnText& a = texts[i];
      const DrawnText& b = texts[j];
      if (isAncestor(a.item, b.item) || isAncestor(b.item, a.item)) continue;
      if (overlaps(a.shown, b.shown)) {
        faults << describe(a.item) + QLatin1String(" overlaps ") + describe(b.item);
      }
    }
  }
}

// A fill that may lie behind text: a visible rectangle's colour at its opacity.
struct Layer {
  QColor color;
  qreal opacity;
};

bool fillOf(const QQuickItem* candidate, Layer& layer) {
  if (!candidate || !candidate->isVisible() || !candidate->inherits("QQuickRectangle")) {
    return false;
  }
  layer.color = candidate->property("color").value<QColor>();
  layer.opacity = layer.color.alphaF() * candidate->opacity();
  return layer.opacity > 0.01;
}

// The opaque colour behind the text, found up to `stop`: at each level up, the fill of the
// item itself or of its control background, or of an item stacked below the text's branch
// that covers the text (a card's fill beside its content); translucent fills on the way
// are laid over the first opaque one. Invalid when nothing opaque is found.
QColor groundOf(const DrawnText& text, const QQuickItem* stop) {
  std::vector<Layer> layers;
  std::vector<const QQuickItem*> seen;  // a control's background is also a child below
  auto add = [&](const QQuickItem* candidate) {
    Layer layer;
    if (std::find(seen.begin(), seen.end(), candidate) != seen.end()) return false;
    seen.push_back(candidate);
    if (!fillOf(candidate, layer)) return false;
    layers.push_back(layer);
    return layer.opacity >= 0.99;
  };
  const QQuickItem* branch = text.item;
  for (const QQuickItem* up = text.item->parentItem(); up; branch = up, up = upFrom(up)) {
    bool opaque = false;
    if (!isPopupItem(branch)) {
      const QList<QQuickItem*> children = up->childItems();
      const qsizetype at = children.indexOf(const_cast<QQuickItem*>(branch));
      for (qsizetype i = at - 1; i >= 0 && !opaque; --i) {
        const QQuickItem* below = children[i];
        if (below->z() > branch->z() || !contains(sceneRect(below), text.shown)) continue;
        opaque = add(below);
      }
    }
    if (opaque || add(up->property("background").value<QQuickItem*>()) || add(up)) break;
    if (up == stop) break;
  }
  if (layers.empty() || layers.back().opacity < 0.99) return {};
  QColor ground = layers.back().color;
  for (auto layer = layers.rbegin() + 1; layer != layers.rend(); ++layer) {
    ground = Contrast::over(layer->color, layer->opacity, ground);
  }
  return ground;
}

// Enabled text below 4.5:1 against the ground behind it (where one is found).
void legibilityFaults(const std::vector<DrawnText>& texts, const QQuickItem* stop,
                      const QString& where, QStringList& faults) {
  for (const DrawnText& text : texts) {
    if (!text.item->isEnabled()) continue;
    const QColor ground = groundOf(text, stop);
    if (!ground.isValid()) continue;
    const QColor color = text.item->property("color").value<QColor>();
    const double ratio =
        Contrast::ratio(Contrast::over(color, color.alphaF() * text.opacity, ground), ground);
    if (ratio < Contrast::textMinimum - kRounding) {
      faults << describe(text.item) + where +
                    QStringLiteral(" reaches only %1:1 on %2")
                        .arg(ratio, 0, 'f', 2)
                        .arg(ground.name());
    }
  }
}

bool kitFace(const QString& family) {
  for (const char* face : {Fonts::textFamily, Fonts::monospacedFamily, Fonts::roundedFamily,
                           Fonts::serifFamily, Fonts::symbolFamily, Fonts::emojiFamily}) {
    if (family == QLatin1String(face)) return true;
  }
  return false;
}

// The popups open in `root`'s window that open from an item under `root`.
std::vector<QObject*> openPopups(QQuickItem* root) {
  std::vector<QObject*> popups;
  QQuickWindow* window = root->window();
  if (!window) return popups;
  for (QQuickItem* child : window->contentItem()->childItems()) {
    if (!child->inherits("QQuickOverlay")) continue;
    for (QQuickItem* shown : child->childItems()) {
      if (isPopupItem(shown) && shown->isVisible() && isUnder(shown, root)) {
        popups.push_back(shown->parent());
      }
    }
  }
  return popups;
}

void popupFaultsOf(QQuickItem* root, QStringList& faults) {
  const VellamorPalette page = VellamorEnvironment::paletteFor(root);
  const QColor grounds[] = {page.surface(), page.contentBackground(), page.background()};
  QRectF bounds = sceneRect(root);
  if (QQuickWindow* window = root->window()) {
    bounds = bounds.intersected(QRectF(0, 0, window->width(), window->height()));
  }
  for (QObject* popup : openPopups(root)) {
    QQuickItem* item = popupItemOf(popup);
    const QString name = popup->objectName().isEmpty() ? typeOf(popup) : popup->objectName();
    const QRectF rect = sceneRect(item);
    if (!contains(bounds, rect)) faults << name + QLatin1String(" lies outside the window");
    // A popup shown within its opener (a context menu over its page) covers none of it that
    // matters; a submenu overlaps the menu it opens from by design.
    QQuickItem* opener = openerOf(popup);
    if (opener && !insidePopup(opener) && !contains(sceneRect(opener), rect) &&
        overlaps(sceneRect(opener), rect)) {
      faults << name + QLatin1String(" covers ") + describe(opener);
    }
    auto* content = popup->property("contentItem").value<QQuickItem*>();
    if (VellamorEnvironment::paletteFor(popup) != page ||
        (content && VellamorEnvironment::paletteFor(content) != page)) {
      faults << name + QLatin1String(" reads another palette than its page");
    }
    auto* background = popup->property("background").value<QQuickItem*>();
    if (background && background->isVisible() && background->inherits("QQuickRectangle")) {
      const QColor color = background->property("color").value<QColor>();
      if (std::none_of(std::begin(grounds), std::end(grounds),
                       [&](const QColor& ground) { return ground.rgb() == color.rgb(); })) {
        faults << name + QLatin1String(" has a background (") + color.name() +
                      QLatin1String(") that is none of the theme's grounds");
      }
    }
    Walk walk(item);
    const std::vector<DrawnText> texts = walk.texts(item);
    textFaults(texts, faults);
    for (const DrawnText& text : texts) {
      // A popup sizes to its content: text it shortens did not get its room.
      if (text.item->property("truncated").toBool()) {
        faults << describe(text.item) + QLatin1String(" in ") + name +
                      QLatin1String(" is cut short");
      }
      const QString family = text.item->property("font").value<QFont>().family();
      if (!kitFace(family)) {
        faults << describe(text.item) + QLatin1String(" in ") + name +
                      QLatin1String(" is drawn in ") + family;
      }
    }
    legibilityFaults(texts, item, QLatin1String(" in ") + name, faults);
  }
}

template <class Find>
QStringList settled(int settle, const Find& find) {
  QStringList found = find();
  if (!found.isEmpty() && settle > 0) {
    // The list found last tells whether it settled.
    [[maybe_unused]] const bool clean = QTest::qWaitFor(
        [&] {
          found = find();
          return found.isEmpty();
        },
        settle);
  }
  return found;
}

}  // namespace

QStringList LookCheck::faults(QQuickItem* root, int settle) const {
  if (!root) return {QStringLiteral("no item to check")};
  return settled(settle, [root] {
    QStringList found;
    Walk walk(root);
    textFaults(walk.texts(root), found);
    popupFaultsOf(root, found);
    return found;
  });
}

QStringList LookCheck::popupFaults(QQuickItem* root, int settle) const {
  if (!root) return {QStringLiteral("no item to check")};
  return settled(settle, [root] {
    QStringList found;
    popupFaultsOf(root, found);
    return found;
  });
}

void LookCheck::registerType() {
  qmlRegisterSingletonType<LookCheck>(
      "VellamorTest", 1, 0, "LookCheck",
      [](QQmlEngine*, QJSEngine*) -> QObject* { return new LookCheck; });
}

}  // namespace vellamor::testing
