// Whole files copied and compared a piece at a time, so that a file of any
// size fits in memory.
#include <algorithm>
#include <vector>

#include "platform/platform.h"
#include "platform/win32/api_path.h"
#include "platform/win32/system_message.h"
#include "platform/win32/windows_api.h"

namespace vh::platform {

namespace {

using win32::apiPath;
using win32::pathError;

}  // namespace

Status copyFile(const std::string& from, const std::string& to) {
  // The system copies in pieces; a read-only mark is not carried over.
  if (!CopyFileW(apiPath(from).c_str(), apiPath(to).c_str(), FALSE)) {
    return Error{"copy " + from + " " + to + ": " + win32::systemMessage(GetLastError())};
  }
  const std::wstring target = apiPath(to);
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    SetFileAttributesW(target.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  }
  return {};
}

namespace {

// Reads until `buffer` is full or the file ends; the bytes read, or nothing
// with the system's error code in `error`.
std::optional<std::size_t> readFull(HANDLE file, std::vector<char>& buffer, DWORD& error) {
  std::size_t used = 0;
  while (used < buffer.size()) {
    DWORD got = 0;
    if (!ReadFile(file, buffer.data() + used, static_cast<DWORD>(buffer.size() - used), &got,
                  nullptr)) {
      error = GetLastError();
      return std::nullopt;
    }
    if (got == 0) break;
    used += got;
  }
  return used;
}

HANDLE openToRead(const std::string& path) {
  return CreateFileW(apiPath(path).c_str(), GENERIC_READ,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

}  // namespace

Result<bool> sameFileContent(const std::string& a, const std::string& b) {
  win32::FileHandle fileA(openToRead(a));
  if (!fileA.valid()) return pathError("open", a, GetLastError());
  win32::FileHandle fileB(openToRead(b));
  if (!fileB.valid()) return pathError("open", b, GetLastError());
  std::vector<char> bufferA(std::size_t{1} << 20), bufferB(bufferA.size());
  for (;;) {
    DWORD error = 0;
    const std::optional<std::size_t> gotA = readFull(fileA.get(), bufferA, error);
    if (!gotA) return pathError("read", a, error);
    const std::optional<std::size_t> gotB = readFull(fileB.get(), bufferB, error);
    if (!gotB) return pathError("read", b, error);
    if (*gotA != *gotB || !std::equal(bufferA.begin(), bufferA.begin() + *gotA, bufferB.begin())) {
      return false;
    }
    if (*gotA == 0) return true;
  }
}

}  // namespace vh::platform
