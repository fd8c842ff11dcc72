// A program that holds a file open the way a virus scanner or a search
// indexer does, for the end-to-end tests under Wine:
//
//   holder READY FILE SHARING MS [WHEN]
//
// Opens FILE for reading (creating it when it is missing), sharing reading
// and writing ("rw", a scanner) or deletion as well ("rwd", an indexer);
// then creates READY to say it holds the file. It keeps the file MS
// milliseconds, counted from when WHEN appears or disappears if WHEN is
// given, and prints "let go of FILE" when it closes it. With FILE "-" it
// holds nothing and only waits: a stand-in for the game's own executable.
// With WHEN the same as FILE it holds the file as a scanner holds a file it
// has just seen written: it waits for FILE to appear and then opens it,
// and says "missed FILE" if the file was gone again before it could.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

HANDLE openShared(const char* path, DWORD share, DWORD disposition) {
  return CreateFileA(path, GENERIC_READ, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

// Opens FILE as soon as it appears, without a pause between the looks, so
// that a file that lives for a moment is caught.
HANDLE openOnceWritten(const char* path, DWORD share) {
  const ULONGLONG start = GetTickCount64();
  while (!exists(path)) {
    if (GetTickCount64() - start > 60000) return INVALID_HANDLE_VALUE;
  }
  return openShared(path, share, OPEN_EXISTING);
}

}  // namespace

int main(int argc, char** argv) {
  // Line ends as the tests compare them: a line feed alone.
  _setmode(_fileno(stdout), _O_BINARY);
  if (argc != 5 && argc != 6) {
    std::printf("usage: holder READY FILE rw|rwd MS [WHEN]\n");
    return 2;
  }
  const char* file = argv[2];
  const bool holds = std::strcmp(file, "-") != 0;
  DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  if (std::strcmp(argv[3], "rwd") == 0) share |= FILE_SHARE_DELETE;
  const bool fresh = argc == 6 && std::strcmp(argv[5], file) == 0;
  HANDLE held = INVALID_HANDLE_VALUE;
  if (holds && !fresh) {
    held = openShared(file, share, OPEN_ALWAYS);
    if (held == INVALID_HANDLE_VALUE) {
      std::printf("cannot open %s: error %lu\n", file, GetLastError());
      return 2;
    }
  }
  HANDLE ready = CreateFileA(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  if (ready == INVALID_HANDLE_VALUE) return 2;
  CloseHandle(ready);
  if (fresh) {
    held = openOnceWritten(file, share);
    if (held == INVALID_HANDLE_VALUE) {
      std::printf("missed %s\n", file);
      return 3;
    }
  } else if (argc == 6) {
    const bool was = exists(argv[5]);
    for (int waited = 0; exists(argv[5]) == was; ++waited) {
      if (waited == 60000) {
        std::printf("%s never changed\n", argv[5]);
        return 3;
      }
      Sleep(1);
    }
  }
  Sleep(static_cast<DWORD>(std::atol(argv[4])));
  if (holds) {
    CloseHandle(held);
    std::printf("let go of %s\n", file);
  }
  return 0;
}
