// Inputs for the patch engine's tests, and a scratch folder for running the
// command-line tools that serve as oracles.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>

#include "support/bytes.h"
#include "support/result.h"

namespace vh::test {

/// `n` pseudo-random bytes from `seed`.
Bytes randomBytes(std::size_t n, std::uint32_t seed);

/// Text-like data with repeats, runs of every length up to 600 and binary
/// stretches: exercises all symbol kinds and the initial run-length stage.
Bytes mixedBytes(std::size_t n, std::uint32_t seed);

/// Concatenation of byte strings.
Bytes joined(std::initializer_list<ByteView> parts);

/// How many bzip2 streams with at least one block `compressed` holds,
/// counted by their headers.
int streamCount(ByteView compressed);

/// What a Bzip2Reader delivers from `compressed` when it is read through
/// `readSome` in pieces of `piece` bytes.
Result<Bytes> decodeInPieces(ByteView compressed, std::size_t piece);

/// A fresh temporary folder, removed with everything in it at destruction.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  /// The path of `name` inside the folder.
  std::filesystem::path path(const std::string& name) const { return dir_ / name; }
  /// The path of `name`, single-quoted for a shell command line.
  std::string quoted(const std::string& name) const;

  void write(const std::string& name, ByteView data) const;
  Bytes read(const std::string& name) const;

  /// Runs `command` through the shell, its standard error discarded, and
  /// returns the file `output` if the command succeeded.
  std::optional<Bytes> run(const std::string& command, const std::string& output) const;

 private:
  std::filesystem::path dir_;
};

/// The patch that the bsdiff command `program` makes from `oldData` to
/// `newData`, by way of files in `dir`; nothing if the command fails.
std::optional<Bytes> bsdiffCommand(const ScratchDir& dir, const std::string& program,
                                   ByteView oldData, ByteView newData);

}  // namespace vh::test
