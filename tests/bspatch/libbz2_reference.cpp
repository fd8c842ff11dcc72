#include "libbz2_reference.h"

#include <bzlib.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

extern "C" {
// libbz2 exports its two format tables; tests use them as the reference.
extern std::uint32_t BZ2_crc32Table[256];
extern std::int32_t BZ2_rNums[512];
}

namespace vh::test {

namespace {

// libbz2 asks for megabytes of working memory per stream, most of which a
// small input never touches; keeping freed pieces for the next stream
// spares the fuzzers a fresh mapping for each of them.
class Pool {
 public:
  ~Pool() {
    for (auto& [p, size] : sizes_) std::free(p);
  }

  void* take(std::size_t size) {
    for (auto it = spare_.begin(); it != spare_.end(); ++it) {
      if (sizes_[*it] == size) {
        void* p = *it;
        spare_.erase(it);
        return p;
      }
    }
    void* p = std::malloc(size);
    if (p) sizes_[p] = size;
    return p;
  }

  void give(void* p) {
    if (spare_.size() < kMaxSpare) {
      spare_.push_back(p);
    } else {
      sizes_.erase(p);
      std::free(p);
    }
  }

 private:
  static constexpr std::size_t kMaxSpare = 16;
  std::map<void*, std::size_t> sizes_;
  std::vector<void*> spare_;
};

Pool& pool() {
  static Pool p;
  return p;
}

void* poolAlloc(void*, int count, int size) {
  return pool().take(static_cast<std::size_t>(count) * static_cast<std::size_t>(size));
}

void poolFree(void*, void* p) { pool().give(p); }

bz_stream pooledStream() {
  bz_stream s{};
  s.bzalloc = poolAlloc;
  s.bzfree = poolFree;
  return s;
}

bool startsStream(const char* p, unsigned int size) {
  return size >= 4 && p[0] == 'B' && p[1] == 'Z' && p[2] == 'h' && p[3] >= '1' && p[3] <= '9';
}

}  // namespace

Bytes bz2Compress(ByteView data, int level) {
  Bytes out(data.size() + data.size() / 100 + 1024);
  bz_stream s = pooledStream();
  if (BZ2_bzCompressInit(&s, level, 0, 0) != BZ_OK) return {};
  // libbz2 refuses a null source even for zero bytes.
  char none = 0;
  s.next_in = data.empty() ? &none : const_cast<char*>(reinterpret_cast<const char*>(data.data()));
  s.avail_in = static_cast<unsigned int>(data.size());
  s.next_out = reinterpret_cast<char*>(out.data());
  s.avail_out = static_cast<unsigned int>(out.size());
  const int rc = BZ2_bzCompress(&s, BZ_FINISH);
  out.resize(out.size() - s.avail_out);
  BZ2_bzCompressEnd(&s);
  if (rc != BZ_STREAM_END) return {};
  return out;
}

Result<Bytes> bz2Reference(ByteView compressed, std::size_t limit) {
  // One byte of room past the limit shows that the output passes it.
  const std::size_t room = limit == SIZE_MAX ? limit : limit + 1;
  Bytes out(std::min<std::size_t>(room, 4096));
  std::size_t done = 0;
  char* next = const_cast<char*>(reinterpret_cast<const char*>(compressed.data()));
  auto left = static_cast<unsigned int>(compressed.size());
  int rc = BZ_OK;
  // libbz2 reads one stream per initialisation; the next one starts where
  // the last one left its input.
  do {
    bz_stream s = pooledStream();
    if (BZ2_bzDecompressInit(&s, 0, 0) != BZ_OK) return Error{"libbz2 init failed"};
    s.next_in = next;
    s.avail_in = left;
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
    next = s.next_in;
    left = s.avail_in;
    BZ2_bzDecompressEnd(&s);
  } while (rc == BZ_STREAM_END && done <= limit && startsStream(next, left));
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
