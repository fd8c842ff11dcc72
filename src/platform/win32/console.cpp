// Standard output and input. A console takes and gives UTF-16, which is
// converted here; a file or pipe carries the program's UTF-8 bytes as they
// are.
#include <algorithm>
#include <cstring>

#include "platform/platform.h"
#include "platform/win32/wide.h"
#include "platform/win32/windows_api.h"

namespace vh::platform {

namespace {

// Console writes go in pieces of this many UTF-16 units.
constexpr std::size_t kWritePiece = 8192;
// UTF-16 units asked of the console per read (a typed line is far shorter).
constexpr DWORD kReadPiece = 1024;
// Typed at the start of a console line, Ctrl+Z ends the input.
constexpr wchar_t kEndOfInput = 0x1A;

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

bool isHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// How many bytes at the end of a text start a UTF-8 sequence that the text
// does not complete (0 if it ends on a character boundary).
std::size_t incompleteTail(std::string_view text) {
  const std::size_t limit = std::min<std::size_t>(text.size(), 3);
  for (std::size_t back = 1; back <= limit; ++back) {
    const auto c = static_cast<unsigned char>(text[text.size() - back]);
    if ((c & 0xC0) == 0x80) continue;
    std::size_t need = 1;
    if ((c & 0xE0) == 0xC0)
      need = 2;
    else if ((c & 0xF0) == 0xE0)
      need = 3;
    else if ((c & 0xF8) == 0xF0)
      need = 4;
    return back < need ? back : 0;
  }
  return 0;
}

class Win32Console final : public Console {
 public:
  explicit Win32Console(DWORD stream) : stream_(stream) {}

  void write(std::string_view utf8) override {
    HANDLE out = GetStdHandle(stream_);
    if (!isConsole(out)) {
      writeBytes(out, utf8);
      return;
    }
    // A character split between two writes is held back until it is whole.
    std::string text = std::move(heldBack_);
    text.append(utf8);
    const std::size_t tail = incompleteTail(text);
    heldBack_ = text.substr(text.size() - tail);
    text.resize(text.size() - tail);
    writeConsole(out, win32::toWide(text));
  }

  std::size_t read(char* buffer, std::size_t size) override {
    if (size == 0 || stream_ != STD_OUTPUT_HANDLE) return 0;
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    if (isConsole(in)) {
      while (pending_.empty()) {
        if (!readConsole(in)) return 0;
      }
    }
    if (!pending_.empty()) {
      const std::size_t n = std::min(size, pending_.size());
      std::memcpy(buffer, pending_.data(), n);
      pending_.erase(0, n);
      return n;
    }
    if (in == nullptr || in == INVALID_HANDLE_VALUE) return 0;
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    // A closed pipe (ERROR_BROKEN_PIPE) is the end of the input, like any
    // other failure here.
    if (!ReadFile(in, buffer, want, &got, nullptr)) return 0;
    return got;
  }

 private:
  static void writeBytes(HANDLE out, std::string_view bytes) {
    while (!bytes.empty()) {
      DWORD written = 0;
      const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
      if (!WriteFile(out, bytes.data(), piece, &written, nullptr) || written == 0) return;
      bytes.remove_prefix(written);
    }
  }

  static void writeConsole(HANDLE out, std::wstring_view text) {
    while (!text.empty()) {
      std::size_t piece = std::min(text.size(), kWritePiece);
      if (piece < text.size() && isHighSurrogate(text[piece - 1])) --piece;
      DWORD written = 0;
      if (!WriteConsoleW(out, text.data(), static_cast<DWORD>(piece), &written, nullptr) ||
          written == 0) {
        return;
      }
      text.remove_prefix(written);
    }
  }

  // Adds what the console has (at most one typed line) to pending_; false at
  // the end of the input or on an error.
  bool readConsole(HANDLE in) {
    wchar_t units[kReadPiece];
    DWORD got = 0;
    if (!ReadConsoleW(in, units, kReadPiece, &got, nullptr) || got == 0) return false;
    std::wstring text = std::move(heldSurrogate_);
    heldSurrogate_.clear();
    text.append(units, got);
    if (text.front() == kEndOfInput) return false;
    if (isHighSurrogate(text.back())) {
      heldSurrogate_ = text.back();
      text.pop_back();
    }
    pending_ = win32::toUtf8(text);
    return true;
  }

  DWORD stream_;                // the standard handle written to
  std::string heldBack_;        // start of a UTF-8 character not yet written
  std::wstring heldSurrogate_;  // first half of a typed character not yet read
  std::string pending_;         // typed text converted but not yet read
};

}  // namespace

Console& realConsole() {
  static Win32Console console(STD_OUTPUT_HANDLE);
  return console;
}

Console& errorConsole() {
  static Win32Console console(STD_ERROR_HANDLE);
  return console;
}

unsigned processorCount() {
  const DWORD count = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
  return count > 0 ? count : 1;
}

bool consoleToItself() {
  // The count of processes attached to the console, or 0 without one; a
  // list too short for all of them still gets the count.
  DWORD processes[2];
  return GetConsoleProcessList(processes, 2) == 1;
}

}  // namespace vh::platform
