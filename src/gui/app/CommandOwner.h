#pragma once

#include <cstdint>
#include <vector>

#include "app/CommandRules.h"

namespace kestrel {

// A pane or dialog that handles some of the window's commands: it names
// them, says whether each is enabled and checked now, and runs them. The main
// window routes an id to its owner. UI thread only.
class CommandOwner {
 public:
  virtual ~CommandOwner() = default;
  virtual std::vector<int32_t> OwnedCommands() const = 0;
  virtual FrameCommandState CommandState(int32_t id) const = 0;
  // Runs a command the owner has said is enabled.
  virtual void RunOwnedCommand(int32_t id) = 0;
};

}  // namespace kestrel
