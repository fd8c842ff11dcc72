// A bzip2 decompressor that delivers a stream's bytes on demand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "support/bytes.h"
#include "support/result.h"

namespace vh {

namespace bzip2 {
class BitReader;
class BlockDecoder;
struct BlockLinks;
}  // namespace bzip2

/// Pulls the decompressed bytes of bzip2 data out of a byte range, decoding
/// a block only when a read reaches it. The data is one stream, or several
/// one after another: where a stream's end is followed by "BZh" and a level
/// digit, reading goes on into that next stream; any other bytes after a
/// stream are never looked at. A block's checksum is checked as its last
/// byte is delivered, a stream's when a read reaches its end-of-stream mark.
/// Any failure is final: later reads return the same error.
class Bzip2Reader {
 public:
  /// Reads the streams that start at the beginning of `compressed`, which
  /// must outlive the reader. Readers that take turns may share the
  /// block-sized working memory `shared`, which must outlive them; without
  /// it the reader has its own.
  explicit Bzip2Reader(ByteView compressed, bzip2::BlockLinks* shared = nullptr);
  ~Bzip2Reader();
  Bzip2Reader(const Bzip2Reader&) = delete;
  Bzip2Reader& operator=(const Bzip2Reader&) = delete;

  /// Fills all of `out` with the next decompressed bytes, or fails; data
  /// that ends first gives "bzip2 stream ends before the bytes asked
  /// for". Reading zero bytes does nothing.
  Status read(std::span<std::uint8_t> out);

  /// Fills `out` as far as the data goes: fewer bytes than asked for only
  /// at the end of the last stream, whose checksum has then been checked.
  Result<std::size_t> readSome(std::span<std::uint8_t> out);

  /// Compressed bytes that the streams took up, once a read has reached the
  /// end of the last one.
  std::size_t compressedSize() const;

 private:
  enum class State { kStreamHeader, kBlockHeader, kBlockOutput, kEnd, kFailed };

  Status readStreamHeader();
  void startStream(std::uint32_t header);
  void endStream();
  Status startBlock();
  Status startBlockOrFail();
  std::size_t deliver(std::uint8_t* out, std::size_t room);
  Status finishBlock();
  Status setFailed(Status status);

  std::unique_ptr<bzip2::BitReader> bits_;
  std::unique_ptr<bzip2::BlockLinks> ownLinks_;  // when none is shared
  bzip2::BlockLinks* links_;
  std::unique_ptr<bzip2::BlockDecoder> block_;
  State state_ = State::kStreamHeader;
  std::optional<Error> error_;
  std::uint32_t maxBlockSize_ = 0;
  std::uint32_t streamCrc_ = 0;

  // Output of the current block: position in its bytes, pending run.
  std::uint32_t blockCrc_ = 0;
  std::uint32_t storedBlockCrc_ = 0;
  std::size_t blockPos_ = 0;
  std::size_t runLeft_ = 0;
  std::uint32_t same_ = 0;
  std::uint8_t last_ = 0;
};

/// Decompresses bzip2 data whole, as Bzip2Reader reads it: one stream or
/// several in a row; other bytes after a stream are ignored.
Result<Bytes> bunzip2(ByteView compressed);

}  // namespace vh
