#include "bspatch/bzip2_reader.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "bspatch/bit_reader.h"
#include "bspatch/bzip2_block.h"
#include "bspatch/bzip2_crc.h"

namespace vh {
namespace {

constexpr const char* kNotBzip2 = "not bzip2 data";
constexpr const char* kBlockCrcMismatch = "bzip2 block checksum mismatch";
constexpr const char* kStreamCrcMismatch = "bzip2 stream checksum mismatch";
constexpr const char* kStreamTooShort = "bzip2 stream ends before the bytes asked for";

constexpr std::uint64_t kBlockMagic = 0x314159265359;
constexpr std::uint64_t kEndMagic = 0x177245385090;

// "BZh" and a level digit.
bool isStreamHeader(std::uint32_t header) {
  const std::uint32_t level = header & 0xff;
  return header >> 8 == 0x425a68 && level >= '1' && level <= '9';
}

}  // namespace

Bzip2Reader::Bzip2Reader(ByteView compressed, bzip2::BlockLinks* shared)
    : bits_(std::make_unique<bzip2::BitReader>(compressed)),
      ownLinks_(shared == nullptr ? std::make_unique<bzip2::BlockLinks>() : nullptr),
      links_(shared == nullptr ? ownLinks_.get() : shared) {}

Bzip2Reader::~Bzip2Reader() = default;

Status Bzip2Reader::setFailed(Status status) {
  state_ = State::kFailed;
  error_ = status.error();
  return status;
}

Status Bzip2Reader::readStreamHeader() {
  std::uint32_t header = bits_->bits(32);
  if (bits_->overrun()) return Error{bzip2::kEndsEarly};
  if (!isStreamHeader(header)) return Error{kNotBzip2};
  startStream(header);
  return {};
}

void Bzip2Reader::startStream(std::uint32_t header) {
  // The digit sets the block limit: '9' gives 9 * 100000 = 900000 bytes. isStreamHeader must have
  // accepted the header, or the subtraction could wrap.
  maxBlockSize_ = ((header & 0xff) - '0') * 100000;
  streamCrc_ = 0;
  state_ = State::kBlockHeader;
}

// Parallel compressors, and `cat`, put streams one after another; each
// starts on a byte boundary. Anything but a stream header after a stream is
// not ours to read.
void Bzip2Reader::endStream() {
  bits_->alignToByte();
  state_ = State::kEnd;
  if (bits_->bytesLeft() < 4) return;
  // Reads ahead on a copy, so that bytes which turn out to be no header stay unread in bits_.
  bzip2::BitReader ahead = *bits_;
  const std::uint32_t header = ahead.bits(32);
  if (!isStreamHeader(header)) return;
  *bits_ = ahead;
  startStream(header);
}

Status Bzip2Reader::startBlock() {
  std::uint64_t magic = std::uint64_t{bits_->bits(24)} << 24;
  magic |= bits_->bits(24);
  std::uint32_t crc = bits_->bits(32);
  if (bits_->overrun()) return Error{bzip2::kEndsEarly};
  if (magic == kEndMagic) {
    if (crc != streamCrc_) return Error{kStreamCrcMismatch};
    endStream();
    return {};
  }
  if (magic != kBlockMagic) return Error{bzip2::kCorrupt};
  if (!block_) block_ = std::make_unique<bzip2::BlockDecoder>(*links_);
  if (Status s = block_->decode(*bits_, maxBlockSize_); !s) return s;
  storedBlockCrc_ = crc;
  blockCrc_ = 0xffffffffu;
  blockPos_ = 0;
  runLeft_ = 0;
  same_ = 0;
  state_ = State::kBlockOutput;
  return {};
}

Status Bzip2Reader::startBlockOrFail() {
  try {
    return startBlock();
  } catch (const std::bad_alloc&) {
    return Error{"out of memory for a bzip2 block"};
  }
}

// Undoes the initial run-length coding: four equal bytes are followed by a
// count of further copies (0..255).
std::size_t Bzip2Reader::deliver(std::uint8_t* out, std::size_t room) {
  std::span<const std::uint8_t> bytes = block_->bytes();
  const std::uint8_t* in = bytes.data() + blockPos_;
  const std::uint8_t* const inEnd = bytes.data() + bytes.size();
  std::uint8_t* o = out;
  std::uint8_t* const oEnd = out + room;
  std::uint32_t same = same_;
  std::uint8_t last = last_;
  // The bytes 7 7 7 7 3 give seven 7s: the fourth sets same to 4, the next pass takes 3 as
  // runLeft_ and clears same, and the pass after that writes three more. A 7 that follows starts a
  // new count at 1.
  while (true) {
    if (runLeft_ > 0) {
      if (o == oEnd) break;
      std::size_t n = std::min<std::size_t>(runLeft_, static_cast<std::size_t>(oEnd - o));
      std::memset(o, last, n);
      // n is at most 255, as updateCrcZeros requires, since runLeft_ comes from a single byte.
      blockCrc_ =
          last == 0 ? bzip2::updateCrcZeros(blockCrc_, n) : bzip2::updateCrc(blockCrc_, o, n);
      o += n;
      runLeft_ -= n;
      continue;
    }
    if (in == inEnd) break;
    // The count is taken even when `out` is full, so that a block whose
    // last byte has been delivered is recognised as finished.
    if (same == 4) {
      runLeft_ = *in++;
      same = 0;
      continue;
    }
    if (o == oEnd) break;
    const std::uint8_t* stop = in + std::min(inEnd - in, oEnd - o);
    std::uint8_t* const literals = o;
    while (in < stop) {
      std::uint8_t b = *in++;
      same = (b == last) ? same + 1 : 1;
      last = b;
      *o++ = b;
      if (same == 4) break;
    }
    blockCrc_ = bzip2::updateCrc(blockCrc_, literals, static_cast<std::size_t>(o - literals));
  }
  same_ = same;
  last_ = last;
  blockPos_ = static_cast<std::size_t>(in - bytes.data());
  return static_cast<std::size_t>(o - out);
}

Status Bzip2Reader::finishBlock() {
  // Four equal bytes at the very end lack their count: the reference
  // decoder rejects that too.
  if (same_ == 4) return Error{bzip2::kCorrupt};
  std::uint32_t crc = ~blockCrc_;
  if (crc != storedBlockCrc_) return Error{kBlockCrcMismatch};
  streamCrc_ = bzip2::combineCrc(streamCrc_, crc);
  state_ = State::kBlockHeader;
  return {};
}

Result<std::size_t> Bzip2Reader::readSome(std::span<std::uint8_t> out) {
  std::size_t done = 0;
  // A full buffer ends the loop at once, so the end mark and the stream checksum are read only
  // when more bytes are asked for. An empty `out` gives 0 in any state.
  while (done < out.size()) {
    switch (state_) {
      case State::kFailed:
        return *error_;
      case State::kEnd:
        return done;
      case State::kStreamHeader:
        if (Status s = readStreamHeader(); !s) return setFailed(s).error();
        break;
      case State::kBlockHeader:
        if (Status s = startBlockOrFail(); !s) return setFailed(s).error();
        break;
      case State::kBlockOutput:
        done += deliver(out.data() + done, out.size() - done);
        if (runLeft_ == 0 && blockPos_ == block_->bytes().size()) {
          if (Status s = finishBlock(); !s) return setFailed(s).error();
        }
        break;
    }
  }
  return done;
}

Status Bzip2Reader::read(std::span<std::uint8_t> out) {
  Result<std::size_t> got = readSome(out);
  if (!got) return got.error();
  if (*got < out.size()) return setFailed(Error{kStreamTooShort});
  return {};
}

std::size_t Bzip2Reader::compressedSize() const { return bits_->bytesConsumed(); }

Result<Bytes> bunzip2(ByteView compressed) try {
  Bzip2Reader reader(compressed);
  Bytes out(std::max<std::size_t>(compressed.size() * 4, 4096));
  std::size_t size = 0;
  while (true) {
    Result<std::size_t> got = reader.readSome(std::span(out).subspan(size));
    if (!got) return got.error();
    size += *got;
    // readSome stops short only at the end of the data, so an exactly filled buffer needs another
    // round, which also gets the end mark checked.
    if (size < out.size()) break;
    out.resize(out.size() * 2);
  }
  out.resize(size);
  return out;
} catch (const std::bad_alloc&) {
  return Error{"out of memory for bzip2 output"};
}

}  // namespace vh
