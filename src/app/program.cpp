// The patcher's process entry: the real console, file system and payload.
#include "app/run.h"
#include "payload/laid_payload.h"
#include "platform/platform.h"

namespace {

// The whole executable file, or nothing when it cannot be read: its payload
// then reads as absent files, which the run reports.
vh::Bytes ownExecutable() {
  auto path = vh::platform::executablePath();
  if (!path) return {};
  auto bytes = vh::platform::realFileSystem().readFile(*path);
  return bytes ? std::move(*bytes) : vh::Bytes();
}

}  // namespace

int vhProgramMain(const std::vector<std::string>& args) {
  const vh::Bytes self = ownExecutable();
  const vh::payload::Store store(vh::payload::laidFiles(self, vh::payload::ownLocator()));
  auto noPause = vh::platform::getEnv("VHPATCH_NOPAUSE");
  vh::Session session(vh::platform::realFileSystem(), vh::platform::realConsole(), store,
                      noPause.has_value() && !noPause->empty());
  return vh::runPatcher(session, args, vh::platform::executablePath);
}
