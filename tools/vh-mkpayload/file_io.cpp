/*
 * Moves whole files between disk and memory through standard streams. Streams give no reason for a
 * failure, so both functions clear errno first and fileError() turns what it holds afterwards into
 * the message.
 */
#include "file_io.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace vh::mkpayload {
namespace {

Error fileError(const char* op, const std::filesystem::path& path) {
  std::string why = errno != 0 ? std::strerror(errno) : "I/O error";
  return Error{std::string(op) + " " + path.string() + ": " + why};
}

}  // namespace

Result<Bytes> readWholeFile(const std::filesystem::path& path) {
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) return fileError("open", path);
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  if (ec) return Error{"read " + path.string() + ": " + ec.message()};
  Bytes data(size);
  // An empty file skips the read and yields empty data, not an error.
  if (size > 0 &&
      !in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(size))) {
    return fileError("read", path);
  }
  return data;
}

Status writeWholeFile(const std::filesystem::path& path, ByteView data) {
  errno = 0;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return fileError("open", path);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  // Closing flushes buffered bytes, so a disk that fills up only now is still reported.
  out.close();
  if (!out) return fileError("write", path);
  return {};
}

}  // namespace vh::mkpayload
