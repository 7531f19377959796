// LookCheck: faults of how a screen looks that must not appear in any theme or at any
// window width, found by walking the item tree under an item and the popups open over it.
// Every Qt Quick test can use it (`import VellamorTest`) and compares the list it returns
// with [] after bringing a screen into the state it checks:
//
//   compare(LookCheck.faults(window), [])
//
// Each fault is one sentence naming the items (by objectName, or by type and text).
//
// Main thread only.
#pragma once

#include <QObject>
#include <QStringList>

#include "tests/support/qt/Waiting.h"

class QQuickItem;

namespace vellamor::testing {

class LookCheck : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Everything below, for the items under `root` and the popups open over them.
  //
  // Text: text in pure black, which no theme gives (it took no colour from the palette);
  // two texts drawn over each other; a one-line text longer than its box that
  // neither elides nor wraps (it runs out of its box over whatever lies beside it); text
  // outside a layout it is laid out in (the layout got less room than its items need);
  // text cut off by an item that clips it other than a scrolling view.
  //
  // Popups (menus, tooltips, dialogs, popovers): one that does not lie inside `root` and
  // the window, or that covers part of the item it opens from; one whose items read
  // another palette than `root` does; a background colour that is none of that palette's
  // grounds; text that it elides (a popup sizes to its content), that falls below 4.5:1
  // against the ground behind it or that is drawn in a face the kit does not use (the
  // desktop's default font).
  //
  // Layouts that wrap text come to rest over a few frames: the items are looked at again
  // until no fault is left or `settle` milliseconds have passed (Waiting.h's asyncTimeout
  // unless told), and the last list found is returned (at once when there is none).
  Q_INVOKABLE QStringList faults(QQuickItem* root, int settle = asyncTimeout) const;

  // Only the popups' faults, for a test that checks a popup over a page it does not check.
  Q_INVOKABLE QStringList popupFaults(QQuickItem* root, int settle = asyncTimeout) const;

  // Registers the singleton `LookCheck` in the import `VellamorTest`.
  static void registerType();
};

}  // namespace vellamor::testing
