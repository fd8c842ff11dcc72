// The services every step of a run uses: the game folder's file system, the
// embedded store, the console, the system's administrator rights, and the two
// ways a run ends.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/line_reader.h"
#include "payload/store.h"
#include "platform/platform.h"

namespace vh {

/// `message` followed by "Nothing was changed.", the words that end every
/// message after which the game folder is as it was: on a line of its own,
/// or after a space when `sameLine`.
std::string nothingChanged(std::string_view message, bool sameLine = false);

/// One run's services. `finish` and `fail` give the exit status to return.
class Session {
 public:
  Session(platform::FileSystem& fileSystem, platform::Console& console,
          const payload::Store& payloadStore, bool noPause,
          platform::Elevation& systemElevation = platform::realElevation())
      : fs(fileSystem),
        store(payloadStore),
        elevation(systemElevation),
        console_(console),
        stdinLines_(console),
        noPause_(noPause) {}

  platform::FileSystem& fs;
  const payload::Store& store;
  platform::Elevation& elevation;

  /// Prints a text and a line feed.
  void print(std::string_view line);

  /// Prints a text as it is (a prompt).
  void write(std::string_view text) { console_.write(text); }

  /// The next line of standard input (see LineReader).
  std::optional<std::string> readLine() { return stdinLines_.readLine(); }

  /// The closing pause (unless switched off), then the exit status to end with.
  int finish(int status);

  /// Reports "ERROR: " and the message after an empty line, then finishes
  /// with status 1.
  int fail(std::string_view message);

 private:
  platform::Console& console_;
  LineReader stdinLines_;
  bool noPause_;
};

}  // namespace vh
