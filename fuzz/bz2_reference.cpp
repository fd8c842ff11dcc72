/*
 * Gives the fuzz targets libbz2's own result in both directions, held in memory, to compare
 * another decoder with. A failed decompression comes back as nothing, a failed compression as
 * empty bytes.
 */
#include "bz2_reference.h"

#include <bzlib.h>

#include <algorithm>

namespace vh::fuzz {

std::optional<Bytes> bz2Reference(ByteView compressed, std::size_t limit) {
  bz_stream s{};
  if (BZ2_bzDecompressInit(&s, 0, 0) != BZ_OK) return std::nullopt;
  Bytes out(std::min<std::size_t>(limit + 1, 1u << 16));
  std::size_t done = 0;
  s.next_in = const_cast<char*>(reinterpret_cast<const char*>(compressed.data()));
  s.avail_in = static_cast<unsigned int>(compressed.size());
  int rc = BZ_OK;
  while (true) {
    // The buffer doubles up to one byte past the limit, so that too much output shows: with a
    // limit of 65536 it grows from 65536 to 65537, and filling that last byte makes done exceed
    // limit.
    if (done == out.size()) {
      if (done > limit) break;
      out.resize(std::min(out.size() * 2, limit + 1));
    }
    s.next_out = reinterpret_cast<char*>(out.data() + done);
    s.avail_out = static_cast<unsigned int>(out.size() - done);
    rc = BZ2_bzDecompress(&s);
    done = out.size() - s.avail_out;
    // Input used up with room still left means a truncated stream: rc stays BZ_OK and the result
    // is nothing.
    if (rc != BZ_OK || (s.avail_in == 0 && s.avail_out > 0)) break;
  }
  BZ2_bzDecompressEnd(&s);
  if (rc != BZ_STREAM_END || done > limit) return std::nullopt;
  out.resize(done);
  return out;
}

Bytes bz2Compress(ByteView data, int level) {
  unsigned int size = static_cast<unsigned int>(data.size() + data.size() / 100 + 1024);
  Bytes out(size);
  char none = 0;
  // libbz2 refuses a null source pointer, which an empty view may hold.
  char* source =
      data.empty() ? &none : const_cast<char*>(reinterpret_cast<const char*>(data.data()));
  if (BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(out.data()), &size, source,
                               static_cast<unsigned int>(data.size()), level, 0, 0) != BZ_OK) {
    return {};
  }
  out.resize(size);
  return out;
}

}  // namespace vh::fuzz
