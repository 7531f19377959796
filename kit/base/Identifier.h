// Record identifiers: opaque strings, never parsed. New ones are random (version 4)
// UUIDs in upper-case text, 8-4-4-4-12 hexadecimal digits with hyphens.
#pragma once

#include <string>

namespace vellamor {

std::string newIdentifier();

}  // namespace vellamor
