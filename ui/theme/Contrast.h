// Contrast: the WCAG 2 contrast ratio of two opaque sRGB colours, and the nearest colour to
// a wanted one that is legible on the grounds it is drawn on. Text and marks that carry
// meaning need at least `textMinimum` against whatever lies behind them.
//
// Pure; any thread.
#pragma once

#include <QColor>

#include <initializer_list>

namespace vellamor::Contrast {

// WCAG 2 level AA for text of any size.
inline constexpr double textMinimum = 4.5;

// Relative luminance, 0 (black) to 1 (white).
double luminance(const QColor& color);
// 1 (same luminance) to 21 (black on white); symmetric.
double ratio(const QColor& a, const QColor& b);
// `color` at `opacity` painted over the opaque `ground`.
QColor over(const QColor& color, double opacity, const QColor& ground);
// `from` moved the fraction `t` (0 … 1) of the way to `to`, per sRGB channel.
QColor mix(const QColor& from, const QColor& to, double t);

// `color` itself when it reaches `minimum` against every ground; otherwise the least mix
// of `color` towards `target` that does (`target` itself when no mix does).
QColor legible(const QColor& color, std::initializer_list<QColor> grounds, const QColor& target,
               double minimum = textMinimum);

}  // namespace vellamor::Contrast
