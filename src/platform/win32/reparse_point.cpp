/*
 * Sorts file system entries into links, folders, files and others from their attributes and
 * reparse tag. reparseTag reads the tag from the entry itself, and entryKindOf judges it.
 * removeTreeEnters relies on that same judgement, so a removal never descends into what counts as
 * a link.
 */
#include "platform/win32/reparse_point.h"

namespace vh::platform::win32 {

EntryKind entryKindOf(DWORD attributes, DWORD reparseTag) {
  // Tested before the directory bit: a junction has both and would otherwise pass for a folder.
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsReparseTagNameSurrogate(reparseTag)) {
    return EntryKind::Link;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return EntryKind::Folder;
  if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return EntryKind::Other;
  return EntryKind::File;
}

bool removeTreeEnters(DWORD attributes, DWORD reparseTag) {
  // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so a failed query could
  // look like a folder.
  return attributes != INVALID_FILE_ATTRIBUTES &&
         entryKindOf(attributes, reparseTag) == EntryKind::Folder;
}

std::optional<DWORD> reparseTag(const std::wstring& apiPath) {
  // Opened as the entry itself, not what a link names; a folder needs the
  // backup-semantics flag to be opened at all.
  FileHandle entry(CreateFileW(
      apiPath.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!entry.valid()) return std::nullopt;
  FILE_ATTRIBUTE_TAG_INFO info{};
  if (!GetFileInformationByHandleEx(entry.get(), FileAttributeTagInfo, &info, sizeof info)) {
    return std::nullopt;
  }
  if ((info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return DWORD{0};
  return info.ReparseTag;
}

}  // namespace vh::platform::win32
