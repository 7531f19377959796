// Record identifiers: opaque strings, never parsed. New ones are random (version 4)
// UUIDs in upper-case text, 8-4-4-4-12 hexadecimal digits with hyphens.
#pragma once

#include <cstddef>
#include <string>

namespace vellamor {

std::string newIdentifier();

// `count` bytes from the kernel's random source (fit for keys, nonces and tokens). Throws
// std::runtime_error when the source fails.
std::string randomBytes(std::size_t count);

}  // namespace vellamor
