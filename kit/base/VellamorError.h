// VellamorError: the one error type of the core. Every failing operation throws it
// with a kind that classifies the failure and a user-facing sentence; screens and
// command-line modes show exactly that sentence (what()).
#pragma once

#include <stdexcept>
#include <string>

namespace vellamor {

class VellamorError : public std::runtime_error {
 public:
  enum class Kind { missing, notAllowed, network, invalid };

  VellamorError(Kind kind, std::string message)
      : std::runtime_error(std::move(message)), kind_(kind) {}

  static VellamorError missing(std::string message) { return {Kind::missing, std::move(message)}; }
  static VellamorError notAllowed(std::string message) {
    return {Kind::notAllowed, std::move(message)};
  }
  static VellamorError network(std::string message) { return {Kind::network, std::move(message)}; }
  static VellamorError invalid(std::string message) { return {Kind::invalid, std::move(message)}; }

  Kind kind() const noexcept { return kind_; }
  // The carried sentence, whatever the kind.
  std::string errorDescription() const { return what(); }

 private:
  Kind kind_;
};

}  // namespace vellamor
