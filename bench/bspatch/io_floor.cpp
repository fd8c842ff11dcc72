// bspatch-io-floor OLD PATCH NEW OUT: the floor under applying a patch as a
// whole process, without decompressing or patching anything: read the old
// file and the patch, fill a buffer of the new file's size (NEW is only
// asked for its size) from the old bytes, hash it with SHA-256 as the
// patcher hashes every built file, and write it to OUT.
#include <nettle/sha2.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

struct Buffer {
  std::unique_ptr<unsigned char[]> bytes;
  std::size_t size = 0;
};

bool readFile(const char* path, Buffer& out) {
  std::error_code ec;
  out.size = std::filesystem::file_size(path, ec);
  if (ec) return false;
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  out.bytes.reset(new unsigned char[out.size]);
  bool ok = std::fread(out.bytes.get(), 1, out.size, f) == out.size;
  std::fclose(f);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: bspatch-io-floor OLD PATCH NEW OUT\n");
    return 1;
  }
  Buffer old, patch;
  std::error_code ec;
  const std::size_t newSize = std::filesystem::file_size(argv[3], ec);
  if (ec || !readFile(argv[1], old) || !readFile(argv[2], patch)) {
    std::fprintf(stderr, "bspatch-io-floor: cannot read the inputs\n");
    return 1;
  }
  std::unique_ptr<unsigned char[]> next(new unsigned char[newSize]);
  for (std::size_t done = 0; done < newSize && old.size > 0;) {
    std::size_t n = std::min(old.size, newSize - done);
    std::memcpy(next.get() + done, old.bytes.get(), n);
    done += n;
  }
  sha256_ctx context;
  sha256_init(&context);
  sha256_update(&context, newSize, next.get());
  unsigned char digest[SHA256_DIGEST_SIZE];
  sha256_digest(&context, sizeof digest, digest);
  std::FILE* f = std::fopen(argv[4], "wb");
  if (!f || std::fwrite(next.get(), 1, newSize, f) != newSize || std::fclose(f) != 0) {
    std::fprintf(stderr, "bspatch-io-floor: cannot write %s\n", argv[4]);
    return 1;
  }
  return 0;
}
