// Entries with reparse points: what kind of entry each is, which folders a
// tree removal enters, and the reparse tag that decides it.
#pragma once

#include <optional>
#include <string>

#include "platform/platform.h"
#include "platform/win32/windows_api.h"

namespace vh::platform::win32 {

/// What an entry with these attributes is: a link when it is a name
/// surrogate (a symbolic link to a file or a folder, a junction or mount
/// point), whatever it names; otherwise a folder, a file, or (a device)
/// something else. A reparse point that is no name surrogate (a cloud
/// provider's placeholder) is what it holds. `reparseTag` counts only when
/// `attributes` has FILE_ATTRIBUTE_REPARSE_POINT.
EntryKind entryKindOf(DWORD attributes, DWORD reparseTag);

/// Whether removing a tree enters an entry with these attributes to empty it
/// before removing it: every folder except a name surrogate (a symbolic link,
/// a junction or mount point), which is removed as a link so that what it
/// names is never touched. A folder with any other reparse point (a cloud
/// provider's placeholder, for one) is an ordinary folder. `reparseTag`
/// counts only when `attributes` has FILE_ATTRIBUTE_REPARSE_POINT.
bool removeTreeEnters(DWORD attributes, DWORD reparseTag);

/// The reparse tag of the entry at an API path itself (0 when it has no
/// reparse point), or nothing when the system can't tell.
std::optional<DWORD> reparseTag(const std::wstring& apiPath);

}  // namespace vh::platform::win32
