// The patcher's process entry: the real console, file system and payload.
#include "app/run.h"
#include "platform/platform.h"

int vhProgramMain(const std::vector<std::string>& args) {
  const vh::payload::Store store(vh::payload::embeddedFiles());
  auto noPause = vh::platform::getEnv("VHPATCH_NOPAUSE");
  vh::Session session(vh::platform::realFileSystem(), vh::platform::realConsole(), store,
                      noPause.has_value() && !noPause->empty());
  return vh::runPatcher(session, args, vh::platform::executablePath);
}
