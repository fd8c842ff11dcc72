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
};

/// File system operations, all on whole files. Tests substitute fakes.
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
  virtual Status writeFile(const std::string& path, ByteView data,
                           WriteOptions options) = 0;

  /// Creates a folder and its missing ancestors with bits 0755 ("mkdir").
  virtual Status makeDirs(const std::string& path) = 0;

  /// Removes a file (clearing a read-only mark that blocks it), a link as a
  /// link, or an empty folder ("remove").
  virtual Status remove(const std::string& path) = 0;

  /// Removes a whole tree; links inside it are removed as links and never
  /// followed. A path that does not exist is success.
  virtual Status removeTree(const std::string& path) = 0;

  /// Renames a file, replacing an existing file at the destination ("rename").
  virtual Status rename(const std::string& from, const std::string& to) = 0;

  /// Flushes a folder's entries to stable storage where the system allows it.
  virtual Status syncDir(const std::string& path) = 0;
};

/// The operating system's file system.
FileSystem& realFileSystem();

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
