// What the commands print, shared by vh-release and vh-lay.
#include <string>
#include <string_view>

#include "commands.h"
#include "platform/platform.h"

namespace vh::release {

// Through the platform's consoles, so that a path in any script shows as it
// is in a Windows console too.
void show(std::string_view text) { vh::platform::realConsole().write(text); }

void complain(const std::string& message) {
  vh::platform::errorConsole().write("vh-release: " + message + "\n");
}

}  // namespace vh::release
