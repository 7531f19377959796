#include "app/shell/PageFrame.h"

#include <QPointF>

#include <charconv>
#include <cmath>

namespace vellamor {

std::string scrollIdentity(bool scrolledToEnd, std::optional<double> anchorY) {
  std::string identity = scrolledToEnd ? "true" : "false";
  if (!anchorY) return identity;
  if (!std::isfinite(*anchorY))
    return identity + (std::isnan(*anchorY) ? "nan" : *anchorY > 0 ? "inf" : "-inf");
  char buffer[400];  // enough for any double in fixed notation
  // Fixed notation, shortest digits that read back to the same number.
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, *anchorY, std::chars_format::fixed);
  std::string number(buffer, result.ptr);
  if (number.find('.') == std::string::npos) number += ".0";
  return identity + number;
}

QString PageFrame::scrollIdentity(bool scrolledToEnd, const QVariant& anchor) const {
  std::optional<double> y;
  if (anchor.isValid() && !anchor.isNull() && anchor.canConvert<QPointF>()) {
    y = anchor.toPointF().y();
  }
  return QString::fromStdString(vellamor::scrollIdentity(scrolledToEnd, y));
}

}  // namespace vellamor
