// AppIcon: the app's icon in each theme's colours, drawn rather than stored, so every size
// is sharp. Afterhours is the default icon; evergreen and almanac have their own looks
// ("AppIcon-Evergreen", "AppIcon-Almanac").
//
// render() and images() are pure (any thread); icon() and apply() are for the main thread.
#pragma once

#include <QIcon>
#include <QImage>

#include <vector>

#include "ui/theme/VellamorTheme.h"

namespace vellamor::AppIcon {

// The icon square, `size` pixels on a side, transparent around its rounded tile.
QImage render(VellamorTheme theme, int size);
// The icon squares at the sizes desktops ask for, up to 512 (the size the Claude
// extension's package takes from the window icon).
std::vector<QImage> images(VellamorTheme theme);
// The icon made of images() squares.
QIcon icon(const std::vector<QImage>& images);
QIcon icon(VellamorTheme theme);
// Gives the application (every window and the task switcher) the theme's icon.
void apply(VellamorTheme theme);
// The same with the squares images() drew for it.
void apply(const std::vector<QImage>& images);

}  // namespace vellamor::AppIcon
