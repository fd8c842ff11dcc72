// Which folders a tree removal enters, by reparse tag: name surrogates (links)
// never, every other folder always. Wine can't make most of these tags, so
// the decision is tested as a table.
#include "platform/win32/reparse_point.h"

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace vh::platform::win32 {
namespace {

// Tags that this SDK's headers may not name yet (values from Microsoft's
// ntifs.h).
constexpr DWORD kLxSymlink = 0xA000001D;
// Both tags carry bit 29 (0x20000000), which Windows sets in the tag of a name surrogate:
// 0xA0000027 & 0x20000000 is not zero, so the tables expect links for them.
constexpr DWORD kWciLink = 0xA0000027;

constexpr DWORD kFolder = FILE_ATTRIBUTE_DIRECTORY;
// Only with the reparse attribute set does a tag count; the rows that pair kFolder with a symbolic
// link tag check that a leftover tag value is ignored.
constexpr DWORD kReparseFolder = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;

// The link decision has to come before the one between file and folder. The WSL link row has no
// directory attribute and is still a Link, while the cloud and deduplication rows have a reparse
// point and keep the kind their directory bit gives.
TEST(EntryKindOfTest, NameSurrogatesAreLinksWhateverTheyName) {
  struct Case {
    const char* label;
    DWORD attributes;
    // Zero in the rows for entries without a reparse point, except in the stray tag row, which
    // passes one on purpose.
    DWORD tag;
    EntryKind kind;
  };
  const Case cases[] = {
      {"file", FILE_ATTRIBUTE_ARCHIVE, 0, EntryKind::File},
      {"folder", kFolder, 0, EntryKind::Folder},
      {"folder, stray tag without a reparse point", kFolder, IO_REPARSE_TAG_SYMLINK,
       EntryKind::Folder},
      {"file link", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_REPARSE_POINT, IO_REPARSE_TAG_SYMLINK,
       EntryKind::Link},
      {"folder link", kReparseFolder, IO_REPARSE_TAG_SYMLINK, EntryKind::Link},
      {"junction", kReparseFolder, IO_REPARSE_TAG_MOUNT_POINT, EntryKind::Link},
      {"WSL symbolic link", FILE_ATTRIBUTE_REPARSE_POINT, kLxSymlink, EntryKind::Link},
      {"cloud placeholder file", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_REPARSE_POINT,
       IO_REPARSE_TAG_CLOUD_3, EntryKind::File},
      {"cloud folder", kReparseFolder, IO_REPARSE_TAG_CLOUD, EntryKind::Folder},
      {"deduplicated file", FILE_ATTRIBUTE_REPARSE_POINT, IO_REPARSE_TAG_DEDUP, EntryKind::File},
      {"device", FILE_ATTRIBUTE_DEVICE, 0, EntryKind::Other},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(entryKindOf(c.attributes, c.tag), c.kind) << c.label;
  }
}

// Entering a link would delete what its target holds, outside the tree being removed; not entering
// an ordinary folder would leave it full, and a folder with content can't be removed. So both
// wrong answers do harm, and the table covers both.
TEST(RemoveTreeEntersTest, LinksAreNeverEnteredAndOtherFoldersAlways) {
  struct Case {
    const char* label;
    DWORD attributes;
    DWORD tag;
    bool enters;
  };
  // INVALID_FILE_ATTRIBUTES has all 32 bits set, the directory and reparse bits among them, and
  // tag 0 is no surrogate. A plain test of bits would therefore enter the missing entry, so its
  // row needs a check of its own. The last two rows differ only in bit 29, 0x00001234 against
  // 0x20001234, which shows that the bit decides and not a list of known tags.
  const Case cases[] = {
      // Plain entries; the tag counts only with a reparse point.
      {"folder", kFolder, 0, true},
      {"read-only hidden folder", kFolder | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN, 0,
       true},
      {"folder, stray tag without a reparse point", kFolder, IO_REPARSE_TAG_SYMLINK, true},
      {"file", FILE_ATTRIBUTE_NORMAL, 0, false},
      {"file link", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_REPARSE_POINT, IO_REPARSE_TAG_SYMLINK,
       false},
      {"cloud placeholder file", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_REPARSE_POINT,
       IO_REPARSE_TAG_CLOUD_3, false},
      {"no such entry", INVALID_FILE_ATTRIBUTES, 0, false},
      // Name surrogates: removed as links.
      {"symbolic link", kReparseFolder, IO_REPARSE_TAG_SYMLINK, false},
      {"junction or mount point", kReparseFolder, IO_REPARSE_TAG_MOUNT_POINT, false},
      {"WSL symbolic link", kReparseFolder, kLxSymlink, false},
      {"container link", kReparseFolder, kWciLink, false},
      {"container tombstone", kReparseFolder, IO_REPARSE_TAG_WCI_TOMBSTONE, false},
      {"projected file system tombstone", kReparseFolder, IO_REPARSE_TAG_PROJFS_TOMBSTONE, false},
      {"IIS cache", kReparseFolder, IO_REPARSE_TAG_IIS_CACHE, false},
      {"global reparse", kReparseFolder, IO_REPARSE_TAG_GLOBAL_REPARSE, false},
      // Every other reparse point: an ordinary folder, emptied.
      {"cloud files", kReparseFolder, IO_REPARSE_TAG_CLOUD, true},
      {"cloud files 1", kReparseFolder, IO_REPARSE_TAG_CLOUD_1, true},
      {"cloud files 6", kReparseFolder, IO_REPARSE_TAG_CLOUD_6, true},
      {"cloud files A", kReparseFolder, IO_REPARSE_TAG_CLOUD_A, true},
      {"cloud files F", kReparseFolder, IO_REPARSE_TAG_CLOUD_F, true},
      {"OneDrive", kReparseFolder, IO_REPARSE_TAG_ONEDRIVE, true},
      {"file placeholder", kReparseFolder, IO_REPARSE_TAG_FILE_PLACEHOLDER, true},
      {"storage sync", kReparseFolder, IO_REPARSE_TAG_STORAGE_SYNC, true},
      {"deduplication", kReparseFolder, IO_REPARSE_TAG_DEDUP, true},
      {"app execution alias", kReparseFolder, IO_REPARSE_TAG_APPEXECLINK, true},
      {"container isolation", kReparseFolder, IO_REPARSE_TAG_WCI, true},
      {"container isolation 1", kReparseFolder, IO_REPARSE_TAG_WCI_1, true},
      {"projected file system", kReparseFolder, IO_REPARSE_TAG_PROJFS, true},
      {"Windows overlay filter", kReparseFolder, IO_REPARSE_TAG_WOF, true},
      {"hierarchical storage", kReparseFolder, IO_REPARSE_TAG_HSM, true},
      {"hierarchical storage 2", kReparseFolder, IO_REPARSE_TAG_HSM2, true},
      {"single instance storage", kReparseFolder, IO_REPARSE_TAG_SIS, true},
      {"distributed file system", kReparseFolder, IO_REPARSE_TAG_DFS, true},
      {"Unix socket", kReparseFolder, IO_REPARSE_TAG_AF_UNIX, true},
      {"third-party tag", kReparseFolder, 0x00001234, true},
      {"third-party name surrogate", kReparseFolder, 0x20001234, false},
  };
  for (const Case& c : cases) {
    // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run names each
    // failing row by its label.
    EXPECT_EQ(removeTreeEnters(c.attributes, c.tag), c.enters) << c.label;
  }
}

using ReparseTagTest = TempFolderTest;

// Runs on the real file system, in the folder that the fixture's SetUp has made.
TEST_F(ReparseTagTest, PlainEntriesHaveNone) {
  put("file", "x");
  EXPECT_EQ(reparseTag(toWide(dir_)), DWORD{0});
  EXPECT_EQ(reparseTag(toWide(path("file"))), DWORD{0});
  // A missing entry gives no value rather than 0, so a caller can tell it from an existing entry
  // without a reparse point.
  EXPECT_EQ(reparseTag(toWide(path("missing"))), std::nullopt);
}

}  // namespace
}  // namespace vh::platform::win32
