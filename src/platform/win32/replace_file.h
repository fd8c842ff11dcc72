// Renaming a file onto another in one step, so that a replace that fails
// leaves the old file where it was: no moment without a file at the name.
#pragma once

#include <span>
#include <string>

#include "platform/win32/busy_file.h"
#include "platform/win32/windows_api.h"

namespace vh::platform::win32 {

/// The ways of renaming a file onto another.
enum class ReplaceWay {
  /// One call on the source's handle (FileRenameInfoEx, Windows 10 1809 and
  /// later on NTFS and ReFS) that replaces the target whatever its read-only
  /// mark, even while another program has it open sharing deletion.
  OneStep,
  /// MoveFileExW, replacing and written through, with the target's read-only
  /// mark cleared first and put back if the move fails.
  Move,
};

/// What a replace does after the one-step call answered `error`.
enum class AfterOneStep {
  Done,
  /// This system or file system has no such call (Windows 10 before 1809,
  /// FAT and exFAT, network shares, Wine): it moves the file instead.
  Move,
  /// The replace was refused: the answer is its error.
  Refused,
};

/// How a replace goes on after the one-step call's answer.
AfterOneStep afterOneStep(DWORD error);

/// Whether a replace refused with `error` may succeed once another program
/// lets go of the source or the target (API paths): one holds either
/// without sharing deletion, or, as a move can't replace a file that any
/// other program has open, the target at all.
bool replaceWorthWaiting(DWORD error, const std::wstring& from, const std::wstring& to);

/// One try at renaming `from` onto `to` (API paths, files or folders) in
/// `way`: ERROR_SUCCESS or the reason it was refused.
DWORD replaceOnce(ReplaceWay way, const std::wstring& from, const std::wstring& to);

/// Renames `from` onto `to`, in one step where the system offers it and by
/// a move otherwise (from the start when `way` says so), trying again after
/// each of `waits` while another program holds one of them. ERROR_SUCCESS
/// or the last try's error.
DWORD replaceFile(const std::wstring& from, const std::wstring& to,
                  std::span<const DWORD> waits = kRenameWaits,
                  ReplaceWay way = ReplaceWay::OneStep);

}  // namespace vh::platform::win32
