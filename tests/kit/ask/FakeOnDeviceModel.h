// FakeOnDeviceModel: an on-device model that answers from a script. It records every
// request (instructions, the names of the tools offered, the prompt) and answers with what
// `reply` returns; `reply` may call the offered tools first, as a real model does. Without a
// reply it fails the request.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "kit/base/VellamorError.h"
#include "kit/platform/OnDeviceModel.h"

namespace vellamor::testing {

class FakeOnDeviceModel final : public OnDeviceModel {
 public:
  struct Request {
    std::string instructions;
    std::vector<std::string> tools;
    std::string prompt;
  };

  FakeOnDeviceModel() = default;
  // A model that answers every request with `text`.
  explicit FakeOnDeviceModel(std::string text) {
    reply = [text = std::move(text)](std::span<Tool* const>) { return text; };
  }

  Availability available = Availability::available;
  std::function<std::string(std::span<Tool* const> tools)> reply;
  std::vector<Request> requests;

  Availability availability() const override { return available; }

  std::string respond(std::string_view instructions, std::span<Tool* const> tools,
                      std::string_view prompt) override {
    Request request{std::string(instructions), {}, std::string(prompt)};
    for (Tool* tool : tools) request.tools.push_back(tool->name());
    requests.push_back(std::move(request));
    if (!reply) throw VellamorError::network("The model stopped.");
    return reply(tools);
  }
};

}  // namespace vellamor::testing
