#include "libbz2_reference.h"

#include <bzlib.h>

#include <algorithm>
#include <string>

extern "C" {
// libbz2 exports its two format tables; tests use them as the reference.
extern std::uint32_t BZ2_crc32Table[256];
extern std::int32_t BZ2_rNums[512];
}

namespace vh::test {

Bytes bz2Compress(ByteView data, int level) {
  unsigned int size = static_cast<unsigned int>(data.size() + data.size() / 100 + 1024);
  Bytes out(size);
  // libbz2 refuses a null source even for zero bytes.
  char none = 0;
  char* source =
      data.empty() ? &none : const_cast<char*>(reinterpret_cast<const char*>(data.data()));
  int rc = BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(out.data()), &size, source,
                                    static_cast<unsigned int>(data.size()), level, 0, 0);
  if (rc != BZ_OK) return {};
  out.resize(size);
  return out;
}

Result<Bytes> bz2Reference(ByteView compressed, std::size_t limit) {
  bz_stream s{};
  if (BZ2_bzDecompressInit(&s, 0, 0) != BZ_OK) return Error{"libbz2 init failed"};
  // One byte of room past the limit shows that the output passes it.
  const std::size_t room = limit == SIZE_MAX ? limit : limit + 1;
  Bytes out(std::min<std::size_t>(room, 4096));
  std::size_t done = 0;
  s.next_in = const_cast<char*>(reinterpret_cast<const char*>(compressed.data()));
  s.avail_in = static_cast<unsigned int>(compressed.size());
  int rc = BZ_OK;
  while (true) {
    if (done == out.size()) {
      if (done > limit) break;
      out.resize(std::min(out.size() * 2, room));
    }
    s.next_out = reinterpret_cast<char*>(out.data() + done);
    s.avail_out = static_cast<unsigned int>(out.size() - done);
    rc = BZ2_bzDecompress(&s);
    done = out.size() - s.avail_out;
    if (rc != BZ_OK) break;
    if (s.avail_in == 0 && s.avail_out > 0) {
      rc = BZ_UNEXPECTED_EOF;
      break;
    }
  }
  BZ2_bzDecompressEnd(&s);
  if (done > limit) return Error{"libbz2 output passes the limit"};
  if (rc != BZ_STREAM_END) return Error{"libbz2 error " + std::to_string(rc)};
  out.resize(done);
  return out;
}

Bytes randomMask(std::size_t size) {
  Bytes mask(size);
  int gap = 0;
  int toGo = 0;
  for (std::size_t k = 0; k < size; ++k) {
    if (toGo == 0) {
      toGo = BZ2_rNums[gap];
      gap = (gap + 1) % 512;
    }
    --toGo;
    mask[k] = toGo == 1 ? 1 : 0;
  }
  return mask;
}

std::uint32_t libbz2CrcEntry(std::uint8_t b) { return BZ2_crc32Table[b]; }

int libbz2RandomGap(int i) { return BZ2_rNums[i]; }

}  // namespace vh::test
