// The one interface between the program and its operating system.
//
// Everything here is UTF-8. The POSIX and Win32 back-ends (posix/, win32/)
// implement it; no other file includes a system header. Error texts are built
// here so that callers never format OS errors themselves:
//   "open PATH: MESSAGE", "read PATH: MESSAGE", "write PATH: MESSAGE",
//   "close PATH: MESSAGE", "mkdir PATH: MESSAGE", "remove PATH: MESSAGE",
//   "rename FROM TO: MESSAGE".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/bytes.h"
#include "support/result.h"

namespace vh::platform {

/// How a whole-file write creates its file.
struct WriteOptions {
  /// Fail if anything exists at the path; a link there is never followed.
  bool exclusive = false;
  /// Flush the content to stable storage before closing.
  bool flush = false;
  /// A program to run: permission bits 0755 on POSIX (nothing on Windows,
  /// where the name says it).
  bool executable = false;
};

/// What a folder entry is, as the entry itself says: a link is never
/// followed, so a link to a folder is a link, not a folder.
enum class EntryKind {
  File,
  Folder,
  /// A symbolic link, or on Windows any name surrogate: a symbolic link, a
  /// junction or a mount point.
  Link,
  /// Anything else (a device, a pipe, a socket).
  Other,
};

/// One entry of a folder.
struct DirEntry {
  std::string name;
  EntryKind kind = EntryKind::Other;
  std::uint64_t size = 0;  ///< a file's bytes; 0 for every other kind
};

/// What keeps this process from changing a file or a folder.
enum class Refusal {
  /// Nothing: it may change it, or it was refused for another reason (a
  /// holder, a missing file), which the run meets as it goes.
  None,
  /// The user's rights: the system refused this user (an administrator, or
  /// the owner, may be let through).
  Rights,
  /// Nobody here may change it: read-only media or file system.
  ReadOnly,
};

/// File system operations, all on whole files. Tests substitute fakes. On
/// Windows, a remove, a folder removal or the creation of a file that
/// another program blocks for a moment is tried again for about 5 seconds
/// before its error is given, a rename for about 30 seconds.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  /// Names of a folder's entries, without "." and "..", sorted by the byte
  /// order of their UTF-8 names.
  virtual Result<std::vector<std::string>> listDir(const std::string& path) = 0;

  /// The whole content of a file ("open"/"read" errors).
  virtual Result<Bytes> readFile(const std::string& path) = 0;

  /// Up to `size` bytes of a file from byte `offset` on: fewer only where
  /// the file ends first, none from an offset at or past its end
  /// ("open"/"read" errors).
  virtual Result<Bytes> readRange(const std::string& path, std::uint64_t offset,
                                  std::size_t size) = 0;

  /// Writes a whole file, created with permission bits 0644 (not read-only on
  /// Windows) or truncated ("open"/"write"/"close" errors).
  virtual Status writeFile(const std::string& path, ByteView data, WriteOptions options) = 0;

  /// Creates a folder and its missing ancestors with bits 0755 ("mkdir").
  virtual Status makeDirs(const std::string& path) = 0;

  /// Removes a file (clearing a read-only mark that blocks it), a link as a
  /// link, or an empty folder ("remove"). On Windows a name that another
  /// program keeps after the removal (it held the file sharing deletion) is
  /// waited for, and a failure if still there after the waits.
  virtual Status remove(const std::string& path) = 0;

  /// Removes a whole tree; links inside it are removed as links and never
  /// followed. A path that does not exist is success.
  virtual Status removeTree(const std::string& path) = 0;

  /// Whether another program holds a file so that it can't be replaced or
  /// removed now, even after a short wait (Windows: the running game, or a
  /// scanner that keeps the file). False where a file in use can be replaced
  /// (POSIX), and for a file that can't be opened for another reason.
  virtual bool inUse(const std::string& path) = 0;

  /// Whether this process may create and remove files in a folder: a probe
  /// file is created there and removed, leaving nothing behind.
  virtual Refusal mayWriteIn(const std::string& folder) = 0;

  /// Whether this process may replace or remove a file (on Windows: open it
  /// for deletion; on POSIX: its folder's rules). Another program holding it
  /// is no refusal here (see inUse), nor is a missing file.
  virtual Refusal mayRemove(const std::string& path) = 0;

  /// Renames a file, replacing an existing file at the destination, even a
  /// read-only one, in one step: a rename that fails leaves the destination
  /// as it was ("rename").
  virtual Status rename(const std::string& from, const std::string& to) = 0;

  /// Flushes a folder's entries to stable storage where the system allows it;
  /// a system that declines (no right to, or a file system that can't) is
  /// no failure.
  virtual Status syncDir(const std::string& path) = 0;
};

/// The operating system's file system.
FileSystem& realFileSystem();

/// A folder's entries with their kinds, without "." and "..", sorted by the
/// byte order of their UTF-8 names ("open"/"read" errors).
Result<std::vector<DirEntry>> listEntries(const std::string& path);

/// What is at `path` itself (a link there is not followed), or nothing when
/// nothing is there or it can't be looked at.
std::optional<EntryKind> entryKind(const std::string& path);

/// Copies the file `from` to `to`, created or truncated, a piece at a time
/// so that a file of any size fits ("open"/"read"/"write"/"close" errors
/// on POSIX, "copy FROM TO: MESSAGE" on Windows).
Status copyFile(const std::string& from, const std::string& to);

/// Whether two files hold the same bytes, compared a piece at a time
/// ("open"/"read" errors).
Result<bool> sameFileContent(const std::string& a, const std::string& b);

/// `path` made absolute against the current folder, without resolving links.
Result<std::string> absolutePath(const std::string& path);

/// Makes a new, empty folder whose name starts with `prefix`, for scratch
/// work that needs room for `bytes`: under TMPDIR (on Windows TMP or TEMP)
/// when set; on Linux otherwise in shared memory (/dev/shm) when it has the
/// room, since a flush costs nothing there, else under /tmp; on Windows
/// otherwise in the user's temporary folder ("mkdir" errors).
Result<std::string> makeScratchFolder(std::string_view prefix, std::uint64_t bytes);

/// How to run another program to its end.
struct ProgramRun {
  std::vector<std::string> argv;  ///< argv[0] is the program's path
  std::string input;              ///< all of standard input, then its end
  /// Set on top of this process's environment.
  std::vector<std::pair<std::string, std::string>> env;
  /// The file that receives standard output and standard error together,
  /// and (with ".input" added) the one standard input is read from. Files
  /// rather than pipes: helpers that a program leaves running (Wine's
  /// server) must not keep the reader waiting.
  std::string transcript;
};

/// What a finished program printed and returned.
struct ProgramResult {
  std::string output;
  int status = -1;  ///< exit status, or -1 when a signal ended it
};

/// Runs a program and waits for it; fails when it can't be started
/// ("run PROGRAM: MESSAGE").
Result<ProgramResult> runProgram(const ProgramRun& run);

/// The console: standard output and raw standard input.
class Console {
 public:
  virtual ~Console() = default;

  /// Writes UTF-8 text to standard output as it is.
  virtual void write(std::string_view utf8) = 0;

  /// Reads up to `size` bytes of standard input as UTF-8; 0 at its end or on
  /// an error.
  virtual std::size_t read(char* buffer, std::size_t size) = 0;
};

/// The process's own console.
Console& realConsole();

/// The process's standard error, written as realConsole() writes standard
/// output (UTF-16 to a console on Windows, bytes to a file or pipe); it reads
/// nothing.
Console& errorConsole();

/// Administrator rights, which Windows gives a program after asking the user.
class Elevation {
 public:
  virtual ~Elevation() = default;

  /// Whether the system can start a program with administrator rights after
  /// asking the user (Windows); false on POSIX.
  virtual bool canAsk() = 0;

  /// Whether this process has administrator rights.
  virtual bool elevated() = 0;

  /// Whether this process was started by its own request for administrator
  /// rights, so that it never asks again.
  virtual bool askedBefore() = 0;

  /// Starts this same program, by its full path, with administrator rights
  /// for the game folder once the user allows it, and waits for its end.
  /// Gives its exit status, nothing when the user declined, or an error
  /// ("run PROGRAM: MESSAGE") when it could not be started.
  virtual Result<std::optional<int>> runElevated(const std::string& gameDir) = 0;
};

/// The system's elevation.
Elevation& realElevation();

/// The number of processors the program may run on (at least 1).
unsigned processorCount();

/// Whether this process has a console to itself, where nobody but the
/// person who started it reads and answers: on Windows a console that lists
/// this process alone (as after a double-click in Explorer, whose window
/// closes when the process ends); on POSIX standard input and standard
/// output both a terminal.
bool consoleToItself();

/// The running executable's path, or the system's message alone.
Result<std::string> executablePath();

/// An environment variable, looked up as the system looks names up.
std::optional<std::string> getEnv(const std::string& name);

/// SHA-256 of a byte string. Fails only when the system's cryptography
/// can't be used (on Windows: "load bcrypt.dll: MESSAGE" when CNG can't be
/// loaded from the system folder).
Result<std::array<std::uint8_t, 32>> sha256(ByteView data);

/// Path conventions of a system.
enum class PathStyle { Posix, Windows };

/// The conventions of the system this program runs on.
PathStyle hostPathStyle();

}  // namespace vh::platform

/// The program's own entry, called by the platform's main with the command
/// line as UTF-8; returns the exit status.
int vhProgramMain(const std::vector<std::string>& args);
