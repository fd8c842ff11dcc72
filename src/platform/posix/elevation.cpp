// POSIX has no prompt that gives a running program more rights: a player who
// may not change the game folder runs the program as its owner.
#include <unistd.h>

#include "platform/platform.h"

namespace vh::platform {

namespace {

class PosixElevation final : public Elevation {
 public:
  bool canAsk() override { return false; }
  bool elevated() override { return ::geteuid() == 0; }
  bool askedBefore() override { return false; }
  Result<std::optional<int>> runElevated(const std::string& /*gameDir*/) override {
    return Error{"no administrator rights to ask for"};
  }
};

}  // namespace

Elevation& realElevation() {
  static PosixElevation elevation;
  return elevation;
}

}  // namespace vh::platform
