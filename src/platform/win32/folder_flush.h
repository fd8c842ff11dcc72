// Flushing a folder's entries to stable storage. NTFS keeps the order of a
// run's changes in its journal, but FAT32 and exFAT (USB drives, SD cards)
// keep none: there a folder whose new and removed names are not flushed may
// lose them to a power cut, later changes kept and earlier ones not.
#pragma once

#include <string>

#include "platform/win32/windows_api.h"
#include "support/result.h"

namespace vh::platform::win32 {

/// Whether an answer to opening a folder for writing, or to flushing it, is
/// Windows declining to flush it (no right to write the folder, a file
/// system or device that can't flush one, a read-only medium, a holder
/// that shares nothing) rather than a failure: such a folder is left as it
/// is, and the flush counts as done.
bool folderFlushRefused(DWORD error);

/// Opens the folder at `path` with write access and backup semantics and
/// flushes it (FlushFileBuffers): "open"/"sync" errors, none for a refusal.
Status flushFolder(const std::string& path);

}  // namespace vh::platform::win32
