/*
 * Gives every caller of system() the same stateless object, whose respond() ignores its arguments
 * and throws.
 */
#include "kit/platform/OnDeviceModel.h"

#include "kit/base/VellamorError.h"

namespace vellamor {

namespace {

class NoOnDeviceModel final : public OnDeviceModel {
 public:
  Availability availability() const override { return Availability::unsupportedSystem; }

  std::string respond(std::string_view, std::span<Tool* const>, std::string_view) override {
    throw VellamorError::notAllowed("There is no on-device model on this computer.");
  }
};

}  // namespace

OnDeviceModel& OnDeviceModel::system() {
  // Built once, even when first calls race, and kept until the process exits.
  static NoOnDeviceModel model;
  return model;
}

}  // namespace vellamor
