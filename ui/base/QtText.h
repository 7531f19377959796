// qText: text of the core (UTF-8 bytes, not necessarily zero-terminated) as a QString.
#pragma once

#include <QString>

#include <string_view>

namespace vellamor {

inline QString qText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace vellamor
