#include "ui/theme/VellamorEnvironment.h"

#include <QtQml/qqml.h>
#include <QQuickItem>
#include <QQuickWindow>

namespace vellamor {

namespace {

// Popups (Qt Quick Controls) show their items under the window's overlay, not under the
// item that declares them; they are recognised by class name so that the kit does not
// depend on the Controls' private headers.
bool isPopup(const QObject* object) { return object && object->inherits("QQuickPopup"); }
bool isPopupItem(const QObject* object) { return object && object->inherits("QQuickPopupItem"); }

// Calls `visit` for every item below `item` down to (and including) the first items with
// an attached object on each branch; popups declared by an item are entered as well.
template <class Visit>
void forEachNearestDescendant(QQuickItem* item, const Visit& visit) {
  auto enter = [&](QQuickItem* child) {
    if (!child) return;
    if (auto* attached = qobject_cast<VellamorEnvironment*>(
            qmlAttachedPropertiesObject<VellamorEnvironment>(child, false))) {
      visit(attached);
    } else {
      forEachNearestDescendant(child, visit);
    }
  };
  for (QQuickItem* child : item->childItems()) enter(child);
  for (QObject* child : item->children()) {
    if (!isPopup(child)) continue;
    // The popup's own item is the parent of its content and background items.
    auto* content = child->property("contentItem").value<QQuickItem*>();
    auto* popupItem = content ? content->parentItem() : nullptr;
    if (popupItem && isPopupItem(popupItem)) {
      enter(popupItem);
    } else {
      enter(content);
      enter(child->property("background").value<QQuickItem*>());
    }
  }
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
  return nullptr;
}

QQuickItem* VellamorEnvironment::ancestorOf(QQuickItem* item) {
  if (isPopupItem(item)) {
    QObject* popup = item->parent();
    if (isPopup(popup)) {
      if (auto* declaring = popup->property("parent").value<QQuickItem*>()) return declaring;
      if (auto* owner = qobject_cast<QQuickItem*>(popup->parent())) return owner;
    }
  }
  if (QQuickItem* parent = item->parentItem()) return parent;
  // Items not yet placed in the tree may still have an item as their object parent.
  return qobject_cast<QQuickItem*>(item->parent());
}

VellamorEnvironment* VellamorEnvironment::existing(QObject* object) {
  return qobject_cast<VellamorEnvironment*>(
      qmlAttachedPropertiesObject<VellamorEnvironment>(object, false));
}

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
  explicit_ = true;
  if (palette_ == palette) return;
  palette_ = palette;
  emit paletteChanged();
  propagate();
}

void VellamorEnvironment::resetPalette() {
  if (!explicit_) return;
  explicit_ = false;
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
