#include "release/bzip2_compress.h"

#include <bzlib.h>

#include <algorithm>
#include <string>

namespace vh::release {

Result<Bytes> bzip2Compress(ByteView data) {
  bz_stream stream{};
  // Block size 9, no tracing, default work factor: the settings the classic
  // patch maker uses, so equal blocks compress to equal bytes.
  int rc = BZ2_bzCompressInit(&stream, 9, 0, 0);
  if (rc != BZ_OK) return Error{"bzip2: cannot start compressor (" + std::to_string(rc) + ")"};

  // Patch blocks mostly compress to a small part of their size: the output
  // starts at an eighth of the input and doubles when it runs short, so that
  // a large block does not hold its whole size again while it compresses.
  Bytes out(data.size() / 8 + 4096);
  stream.next_in = const_cast<char*>(reinterpret_cast<const char*>(data.data()));
  stream.avail_in = 0;
  std::size_t inDone = 0;
  std::size_t outDone = 0;
  for (;;) {
    // The library counts in unsigned int, so large inputs are fed in slices.
    constexpr std::size_t kSlice = 1u << 30;
    if (stream.avail_in == 0 && inDone < data.size()) {
      std::size_t n = std::min(kSlice, data.size() - inDone);
      stream.next_in = const_cast<char*>(reinterpret_cast<const char*>(data.data() + inDone));
      stream.avail_in = static_cast<unsigned>(n);
      inDone += n;
    }
    if (out.size() - outDone < 4096) out.resize(out.size() * 2);
    std::size_t room = std::min(kSlice, out.size() - outDone);
    stream.next_out = reinterpret_cast<char*>(out.data() + outDone);
    stream.avail_out = static_cast<unsigned>(room);
    int action = inDone == data.size() ? BZ_FINISH : BZ_RUN;
    rc = BZ2_bzCompress(&stream, action);
    outDone += room - stream.avail_out;
    if (rc == BZ_STREAM_END) break;
    if (rc != BZ_RUN_OK && rc != BZ_FINISH_OK) {
      BZ2_bzCompressEnd(&stream);
      return Error{"bzip2: compression failed (" + std::to_string(rc) + ")"};
    }
  }
  BZ2_bzCompressEnd(&stream);
  out.resize(outDone);
  out.shrink_to_fit();
  return out;
}

}  // namespace vh::release
