// One-shot bzip2 compression for the blocks of a BSDIFF40 patch.
#pragma once

#include <memory>

#include "support/bytes.h"
#include "support/result.h"

namespace vh::release {

/// One bzip2 stream at block size `level` (1 to 9, in 100,000 bytes), fed a
/// piece at a time: a block of a patch is compressed as it is made, never
/// held whole. How the input is cut into pieces does not change the
/// stream's bytes.
class Bzip2Writer {
 public:
  explicit Bzip2Writer(int level = 9);
  ~Bzip2Writer();
  Bzip2Writer(const Bzip2Writer&) = delete;
  Bzip2Writer& operator=(const Bzip2Writer&) = delete;

  /// Compresses `data` after what came before.
  Status add(ByteView data);
  /// The whole stream; nothing may be added after it.
  Result<Bytes> finish();

 private:
  struct State;
  Status run(int action);

  std::unique_ptr<State> state_;
  Status status_;
};

/// `data` as one bzip2 stream at block size `level` (the same bytes every
/// time).
Result<Bytes> bzip2Compress(ByteView data, int level = 9);

}  // namespace vh::release
