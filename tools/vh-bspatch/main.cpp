// vh-bspatch OLD PATCH NEW: applies one BSDIFF40 patch with the patcher's own
// engine, for checking patches and for timing the engine as a whole process.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "bspatch/bspatch.h"

namespace {

using vh::Bytes;
using vh::Error;
using vh::Result;
using vh::Status;

Error fileError(const char* op, const std::string& path, int err) {
  return Error{std::string(op) + " " + path + ": " + std::strerror(err)};
}

// A whole file in a buffer that is not zero-filled first: the old file is
// the largest input, and filling it twice would cost as much as reading it.
struct FileData {
  std::unique_ptr<std::uint8_t[]> bytes;
  std::size_t size = 0;
  vh::ByteView view() const { return {bytes.get(), size}; }
};

Result<FileData> readFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return fileError("open", path, errno);
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    std::fclose(f);
    return Error{"read " + path + ": " + ec.message()};
  }
  FileData data{std::unique_ptr<std::uint8_t[]>(new std::uint8_t[size]), size};
  std::size_t got = std::fread(data.bytes.get(), 1, size, f);
  int err = errno;
  bool failed = got != size || std::ferror(f);
  std::fclose(f);
  if (failed) return fileError("read", path, err != 0 ? err : EIO);
  return data;
}

Status writeFile(const std::string& path, const Bytes& data) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return fileError("open", path, errno);
  std::size_t put = std::fwrite(data.data(), 1, data.size(), f);
  if (put != data.size()) {
    int err = errno;
    std::fclose(f);
    return fileError("write", path, err != 0 ? err : EIO);
  }
  if (std::fclose(f) != 0) return fileError("close", path, errno);
  return {};
}

int failWith(const std::string& text) {
  std::fprintf(stderr, "vh-bspatch: %s\n", text.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return failWith("usage: vh-bspatch OLD PATCH NEW");
  Result<FileData> oldData = readFile(argv[1]);
  if (!oldData) return failWith(oldData.text());
  Result<FileData> patch = readFile(argv[2]);
  if (!patch) return failWith(patch.text());
  Result<Bytes> newData = vh::bspatch(oldData->view(), patch->view());
  if (!newData) return failWith(std::string(argv[2]) + ": " + newData.text());
  if (Status s = writeFile(argv[3], *newData); !s) return failWith(s.text());
  return 0;
}
