// OnDeviceModel: a language model that runs on this computer, for the assistant and its
// small helpers (recap rewording, category guesses). A session is made from instructions
// and tools, answers one prompt, and may call its tools while it does.
//
// This platform ships no such model: OnDeviceModel::system() reports that none can run, and
// every caller takes its documented path without one. Tests put a fake in its place.
//
// Thread-safety: implementations may be used from any thread; a model may call the tools of
// one request from several threads at once.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kit/base/Json.h"

namespace vellamor {

class OnDeviceModel {
 public:
  // Whether the model can answer now, and if not, why.
  enum class Availability {
    available,
    unsupportedSystem,  // the system has no on-device model framework
    deviceNotEligible,
    notEnabled,   // the user has not turned the model on
    notReady,     // still being downloaded or prepared
    unavailable,  // any other reason
  };

  // One argument of a tool as the model fills it in. No argument is required; the model
  // leaves out those it does not give.
  struct Property {
    enum class Type { text, number, integer };
    std::string name;
    Type type = Type::text;
    std::string description;

    bool operator==(const Property&) const = default;
  };

  // A tool the model may call while it answers.
  class Tool {
   public:
    virtual ~Tool() = default;
    virtual std::string name() const = 0;
    virtual std::string description() const = 0;
    // The arguments, in the order the schema lists them.
    virtual std::vector<Property> properties() const = 0;
    // Runs the tool on what the model generated: an object holding the properties it gave
    // (a text for text, a number for the others). Never throws; problems come back as text.
    virtual std::string call(const Json& arguments) = 0;
  };

  OnDeviceModel() = default;
  OnDeviceModel(const OnDeviceModel&) = delete;
  OnDeviceModel& operator=(const OnDeviceModel&) = delete;
  virtual ~OnDeviceModel() = default;

  // Asked again at every use; nothing is cached.
  virtual Availability availability() const = 0;

  // Opens a session with `instructions` and `tools` (possibly none), sends `prompt` with
  // the default generation options and returns the reply's text. Throws the model's own
  // error (a VellamorError) when the session or the request fails.
  virtual std::string respond(std::string_view instructions, std::span<Tool* const> tools,
                              std::string_view prompt) = 0;

  // The model of this platform: none, so it reports unsupportedSystem and respond() throws.
  static OnDeviceModel& system();
};

}  // namespace vellamor
