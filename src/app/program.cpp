// The patcher's process entry: the real console, file system and payload.
#include "app/run.h"
#include "payload/laid_payload.h"
#include "platform/platform.h"

int vhProgramMain(const std::vector<std::string>& args) {
  // The payload is read from this executable file as the run needs it; when
  // the file cannot be found its files read as absent, which the run reports.
  auto self = vh::platform::executablePath();
  const vh::payload::Store store = self ? vh::payload::laidStore(vh::platform::realFileSystem(),
                                                                 *self, vh::payload::ownLocator())
                                        : vh::payload::Store(std::vector<vh::payload::StoreFile>{});
  auto noPause = vh::platform::getEnv("VHPATCH_NOPAUSE");
  vh::Session session(vh::platform::realFileSystem(), vh::platform::realConsole(), store,
                      noPause.has_value() && !noPause->empty());
  return vh::runPatcher(session, args, vh::platform::executablePath);
}
