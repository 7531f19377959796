#include "ui/theme/VellamorEnvironment.h"

#include <QtQml/qqml.h>
#include <QMetaEnum>
#include <QPalette>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <cctype>
#include <utility>

namespace vellamor {

namespace {

// Popups (Qt Quick Controls) show their items under the window's overlay, not under the
// item that declares them; they are recognised by class name so that the kit does not
// depend on the Controls' private headers.
bool isPopup(const QObject* object) { return object && object->inherits("QQuickPopup"); }
bool isPopupItem(const QObject* object) { return object && object->inherits("QQuickPopupItem"); }

// The item that holds a popup's background and content; it exists from the popup's start.
QQuickItem* popupItemOf(const QObject* popup) {
  for (QObject* child : popup->children()) {
    if (isPopupItem(child)) return static_cast<QQuickItem*>(child);
  }
  return nullptr;
}

// The item a popup's items read their palette from: the item it is shown over, unless that
// is the window's overlay, which lies outside every themed item; then the item that
// declares the popup.
QQuickItem* popupAnchor(const QObject* popup) {
  auto* shownOver = popup->property("parent").value<QQuickItem*>();
  if (shownOver && !shownOver->inherits("QQuickOverlay")) return shownOver;
  for (QObject* up = popup->parent(); up; up = up->parent()) {
    if (auto* item = qobject_cast<QQuickItem*>(up)) return item;
  }
  return shownOver;
}

// The attached object of `object`, without creating one; a popup's attached object stands
// for its popup item.
VellamorEnvironment* attachedTo(QObject* object) {
  auto* attached = qobject_cast<VellamorEnvironment*>(
      qmlAttachedPropertiesObject<VellamorEnvironment>(object, false));
  if (!attached && isPopupItem(object) && isPopup(object->parent()))
    return attachedTo(object->parent());
  return attached;
}

// Calls `visit` for every item below `item` down to (and including) the first items with
// an attached object on each branch; popups declared by an item are entered as well.
template <class Visit>
void forEachNearestDescendant(QQuickItem* item, const Visit& visit) {
  auto enter = [&](QQuickItem* child) {
    if (!child) return;
    if (auto* attached = attachedTo(child)) {
      visit(attached);
    } else {
      forEachNearestDescendant(child, visit);
    }
  };
  for (QQuickItem* child : item->childItems()) {
    // An open popup's item hangs under the overlay; it is entered from its declaring item.
    if (!isPopupItem(child)) enter(child);
  }
  for (QObject* child : item->children()) {
    if (isPopup(child)) enter(popupItemOf(child));
  }
}

// The roles Qt Quick Controls draw with (menus, tooltips, scroll bars, text selection), in
// the palette's colours. The Controls name each role as Qt's palette does, first letter
// lower case.
void installControlsPalette(QObject* item, const VellamorPalette& palette) {
  auto* controls = item->property("palette").value<QObject*>();
  if (!controls) return;
  const QPalette qt = palette.qtPalette();
  const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
  for (int i = 0; i < roles.keyCount(); ++i) {
    const auto role = static_cast<QPalette::ColorRole>(roles.value(i));
    if (role == QPalette::NoRole || role == QPalette::NColorRoles) continue;
    QByteArray name(roles.key(i));
    name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    controls->setProperty(name.constData(), qt.color(QPalette::Active, role));
  }
}

void resetControlsPalette(QQuickItem* item) {
  const QMetaObject* type = item->metaObject();
  const int index = type->indexOfProperty("palette");
  if (index >= 0) type->property(index).reset(item);
}

}  // namespace

VellamorEnvironment::VellamorEnvironment(QObject* attachee) : QObject(attachee) {
  item_ = itemOf(attachee);
  watchAncestors();
  palette_ = inheritedPalette();
}

VellamorEnvironment* VellamorEnvironment::qmlAttachedProperties(QObject* object) {
  return new VellamorEnvironment(object);
}

QQuickItem* VellamorEnvironment::itemOf(QObject* object) {
  if (auto* item = qobject_cast<QQuickItem*>(object)) return item;
  if (auto* window = qobject_cast<QQuickWindow*>(object)) return window->contentItem();
  if (isPopup(object)) return popupItemOf(object);
  return nullptr;
}

QQuickItem* VellamorEnvironment::ancestorOf(QQuickItem* item) {
  if (isPopupItem(item)) {
    QObject* popup = item->parent();
    if (isPopup(popup)) {
      if (QQuickItem* anchor = popupAnchor(popup)) return anchor;
    }
  }
  if (QQuickItem* parent = item->parentItem()) return parent;
  // Items not yet placed in the tree may still have an item as their object parent.
  return qobject_cast<QQuickItem*>(item->parent());
}

VellamorEnvironment* VellamorEnvironment::existing(QObject* object) { return attachedTo(object); }

VellamorPalette VellamorEnvironment::inheritedPalette() const {
  if (!item_) return VellamorPalette();
  for (QQuickItem* up = ancestorOf(item_); up; up = ancestorOf(up)) {
    if (auto* attached = existing(up)) return attached->palette_;
  }
  return VellamorPalette();
}

VellamorPalette VellamorEnvironment::paletteFor(QObject* object) {
  if (auto* attached = existing(object)) return attached->palette_;
  for (QQuickItem* up = itemOf(object); up; up = ancestorOf(up)) {
    if (auto* attached = existing(up)) return attached->palette_;
  }
  return VellamorPalette();
}

void VellamorEnvironment::setPalette(const VellamorPalette& palette) {
  const bool wasExplicit = std::exchange(explicit_, true);
  if (wasExplicit && palette_ == palette) return;
  if (item_) installControlsPalette(item_, palette);
  if (palette_ == palette) return;
  palette_ = palette;
  emit paletteChanged();
  propagate();
  if (auto* window = qobject_cast<QQuickWindow*>(parent())) followToolTips(window);
}

void VellamorEnvironment::followToolTips(QQuickWindow* window) {
  QQmlEngine* engine = qmlEngine(window);
  if (!engine) return;
  // Qt keeps one popup for every attached ToolTip of the engine, as the engine's child. It
  // takes the Qt palette of the item it is shown over only when placed over another one.
  for (QObject* child : engine->children()) {
    if (!child->inherits("QQuickToolTip")) continue;
    connect(child, SIGNAL(aboutToShow()), this, SLOT(placeToolTip()), Qt::UniqueConnection);
    installControlsPalette(child, paletteFor(child));
  }
}

void VellamorEnvironment::placeToolTip() {
  if (QObject* tip = sender()) installControlsPalette(tip, paletteFor(tip));
}

void VellamorEnvironment::resetPalette() {
  if (!explicit_) return;
  explicit_ = false;
  if (item_) resetControlsPalette(item_);
  const VellamorPalette inherited = inheritedPalette();
  if (palette_ == inherited) return;
  palette_ = inherited;
  emit paletteChanged();
  propagate();
}

void VellamorEnvironment::inherit(const VellamorPalette& palette) {
  if (explicit_ || palette_ == palette) return;
  palette_ = palette;
  emit paletteChanged();
  propagate();
}

void VellamorEnvironment::propagate() {
  if (!item_) return;
  const VellamorPalette palette = palette_;
  forEachNearestDescendant(item_.data(),
                           [&](VellamorEnvironment* child) { child->inherit(palette); });
}

void VellamorEnvironment::watchAncestors() {
  for (const auto& watch : std::as_const(watches_)) disconnect(watch);
  watches_.clear();
  for (QQuickItem* up = item_; up; up = ancestorOf(up)) {
    if (up != item_ && existing(up)) break;
    watches_.append(
        connect(up, &QQuickItem::parentChanged, this, &VellamorEnvironment::ancestryChanged));
  }
}

void VellamorEnvironment::ancestryChanged() {
  watchAncestors();
  if (explicit_) return;
  const VellamorPalette inherited = inheritedPalette();
  if (palette_ == inherited) return;
  palette_ = inherited;
  emit paletteChanged();
  propagate();
}

}  // namespace vellamor
