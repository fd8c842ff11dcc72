// The Windows executables import only KnownDLLs: DLLs that Windows maps from
// its own folder whatever lies beside the program. Any other DLL named in an
// import table is looked for in the program's folder first, where a planted
// copy would run before the program does. Reads the import and delay-load
// tables of the Windows build's patchers (VH_E2E_WINE_DIR) itself, so that it
// needs no tool.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/result.h"
#include "tree.h"

namespace fs = std::filesystem;

namespace {

// KnownDLLs on every Windows from 7 to 11 (the registry key "KnownDLLs"
// under HKLM\SYSTEM\CurrentControlSet\Control\Session Manager), and ntdll,
// which every process maps first.
const std::set<std::string> kKnownDlls = {
    "advapi32.dll", "clbcatq.dll",  "comdlg32.dll", "difxapi.dll", "gdi32.dll",    "imagehlp.dll",
    "imm32.dll",    "kernel32.dll", "msctf.dll",    "msvcrt.dll",  "normaliz.dll", "nsi.dll",
    "ntdll.dll",    "ole32.dll",    "oleaut32.dll", "psapi.dll",   "rpcrt4.dll",   "sechost.dll",
    "setupapi.dll", "shell32.dll",  "shlwapi.dll",  "user32.dll",  "wldap32.dll",  "ws2_32.dll"};

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool isKnownDll(const std::string& name) { return kKnownDlls.count(lower(name)) != 0; }

// Little-endian fields of a PE image, read with bounds checks.
class PeReader {
 public:
  explicit PeReader(const std::string& image) : image_(image) {}

  std::uint32_t field(std::size_t at, std::size_t size) {
    if (at > image_.size() || size > image_.size() - at) {
      truncated_ = true;
      return 0;
    }
    std::uint32_t value = 0;
    for (std::size_t i = size; i > 0; --i) {
      value = value << 8 | static_cast<unsigned char>(image_[at + i - 1]);
    }
    return value;
  }

  bool truncated() const { return truncated_; }

 private:
  const std::string& image_;
  bool truncated_ = false;
};

// Where a PE image keeps its data directories and its sections.
class PeLayout {
 public:
  explicit PeLayout(const std::string& image) : image_(image), pe_(image) {}

  // Reads the headers; an error when the image is not a PE image.
  vh::Status read() {
    if (image_.compare(0, 2, "MZ") != 0) return vh::Error{"no MZ header"};
    const std::size_t header = pe_.field(0x3C, 4);
    if (header > image_.size() || image_.compare(header, 4, std::string("PE\0\0", 4)) != 0) {
      return vh::Error{"no PE header"};
    }
    const std::size_t coff = header + 4;
    sectionCount_ = pe_.field(coff + 2, 2);
    const std::size_t optional = coff + 20;
    sectionTable_ = optional + pe_.field(coff + 16, 2);
    const std::uint32_t magic = pe_.field(optional, 2);
    if (magic != 0x20B && magic != 0x10B) return vh::Error{"unknown optional header"};
    // The data directories, after their count, in PE32+ or PE32 layout.
    directories_ = optional + (magic == 0x20B ? 112 : 96);
    directoryCount_ = pe_.field(directories_ - 4, 4);
    if (pe_.truncated()) return vh::Error{"truncated image"};
    return {};
  }

  // The address of data directory `index`, 0 when there is none.
  std::uint32_t directory(std::uint32_t index) {
    if (index >= directoryCount_) return 0;
    return pe_.field(directories_ + 8 * std::size_t{index}, 4);
  }

  // The file offset of an address, if a section holds it.
  std::optional<std::size_t> offsetOf(std::uint32_t rva) {
    for (std::uint32_t i = 0; i < sectionCount_; ++i) {
      const std::size_t section = sectionTable_ + 40 * std::size_t{i};
      const std::uint32_t start = pe_.field(section + 12, 4);
      const std::uint32_t size = std::max(pe_.field(section + 8, 4), pe_.field(section + 16, 4));
      if (rva >= start && rva - start < size) return pe_.field(section + 20, 4) + (rva - start);
    }
    return std::nullopt;
  }

  PeReader& fields() { return pe_; }

 private:
  const std::string& image_;
  PeReader pe_;
  std::size_t directories_ = 0;
  std::uint32_t directoryCount_ = 0;
  std::size_t sectionTable_ = 0;
  std::uint32_t sectionCount_ = 0;
};

// The DLLs that a PE image names in its import table and its delay-load
// table, as spelled there.
vh::Result<std::vector<std::string>> importedDlls(const std::string& image) {
  PeLayout layout(image);
  if (vh::Status read = layout.read(); !read) return read.error();
  PeReader& pe = layout.fields();
  std::vector<std::string> dlls;
  // The import directory (1) holds 20-byte records with the name's address
  // at 12; the delay-load directory (13) 32-byte records with it at 4. A
  // record without a name ends each.
  struct Table {
    std::uint32_t index;
    std::size_t recordSize;
    std::size_t nameField;
  };
  for (const Table& table : {Table{1, 20, 12}, Table{13, 32, 4}}) {
    const std::uint32_t rva = layout.directory(table.index);
    if (rva == 0) continue;
    const std::optional<std::size_t> start = layout.offsetOf(rva);
    if (!start) return vh::Error{"table outside every section"};
    for (std::size_t record = *start;; record += table.recordSize) {
      const std::uint32_t nameRva = pe.field(record + table.nameField, 4);
      if (pe.truncated()) return vh::Error{"truncated table"};
      if (nameRva == 0) break;
      const std::optional<std::size_t> name = layout.offsetOf(nameRva);
      const std::size_t end = name ? image.find('\0', *name) : std::string::npos;
      if (end == std::string::npos) return vh::Error{"unreadable DLL name"};
      dlls.push_back(image.substr(*name, end - *name));
    }
  }
  if (pe.truncated()) return vh::Error{"truncated image"};
  return dlls;
}

// The application manifest a PE image embeds, the resource Windows reads
// when it starts the program: type RT_MANIFEST (24), id 1, its first
// language. Empty when there is none.
vh::Result<std::string> embeddedManifest(const std::string& image) {
  PeLayout layout(image);
  if (vh::Status read = layout.read(); !read) return read.error();
  PeReader& pe = layout.fields();
  const std::uint32_t rva = layout.directory(2);  // the resource directory
  if (rva == 0) return std::string();
  const std::optional<std::size_t> root = layout.offsetOf(rva);
  if (!root) return vh::Error{"resources outside every section"};
  // A directory's 8-byte entries follow its 16-byte header, named ones
  // first; an entry's second field has its high bit set where it leads to
  // another directory (at that offset from the root).
  auto find = [&](std::size_t directory, std::optional<std::uint32_t> id) -> std::uint32_t {
    const std::uint32_t named = pe.field(directory + 12, 2);
    const std::uint32_t ids = pe.field(directory + 14, 2);
    for (std::uint32_t i = named; i < named + ids; ++i) {
      const std::size_t entry = directory + 16 + 8 * std::size_t{i};
      if (!id || pe.field(entry, 4) == *id) return pe.field(entry + 4, 4);
    }
    return 0;
  };
  constexpr std::uint32_t kSubdirectory = 0x80000000;
  const std::uint32_t type = find(*root, 24);
  if ((type & kSubdirectory) == 0) return std::string();
  const std::uint32_t name = find(*root + (type & ~kSubdirectory), 1);
  if ((name & kSubdirectory) == 0) return std::string();
  const std::uint32_t language = find(*root + (name & ~kSubdirectory), std::nullopt);
  if (language == 0 || (language & kSubdirectory) != 0) return vh::Error{"no manifest data"};
  const std::size_t data = *root + language;
  const std::optional<std::size_t> at = layout.offsetOf(pe.field(data, 4));
  const std::size_t size = pe.field(data + 4, 4);
  if (pe.truncated() || !at || *at > image.size() || size > image.size() - *at) {
    return vh::Error{"truncated resources"};
  }
  return image.substr(*at, size);
}

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// The Windows build's patchers; empty when there is no Windows build.
fs::path windowsPatchers() {
  const char* dir = std::getenv("VH_E2E_WINE_DIR");
  return dir ? fs::path(dir) : fs::path();
}

// Every program the Windows build ships: the patcher and the release tool of
// the kit, at the top of the build (three levels above tests/e2e/patchers),
// and the patchers of these tests, made by the same vhpatch_add_patcher().
std::vector<fs::path> shippedExecutables() {
  const fs::path patchers = windowsPatchers();
  const fs::path top = patchers.parent_path().parent_path().parent_path();
  std::vector<fs::path> exes = {top / "VH-Multilingual-Patch.exe", top / "vh-release.exe"};
  for (const auto& entry : fs::directory_iterator(patchers)) {
    if (entry.path().extension() == ".exe") exes.push_back(entry.path());
  }
  std::sort(exes.begin() + 2, exes.end());
  return exes;
}

TEST(ImportTable, ShippedExecutablesImportOnlyKnownDlls) {
  if (windowsPatchers().empty()) GTEST_SKIP() << "no Windows build";
  const std::vector<fs::path> exes = shippedExecutables();
  ASSERT_GT(exes.size(), 2u);
  for (const fs::path& exe : exes) {
    SCOPED_TRACE(exe.string());
    ASSERT_TRUE(fs::exists(exe));
    const auto dlls = importedDlls(vh::test::readFileText(exe));
    ASSERT_TRUE(dlls.ok()) << dlls.text();
    EXPECT_TRUE(std::any_of(dlls->begin(), dlls->end(),
                            [](const std::string& dll) { return lower(dll) == "kernel32.dll"; }))
        << "imports: " << joined(*dlls);
    for (const std::string& dll : *dlls) {
      EXPECT_TRUE(isKnownDll(dll)) << dll << " is not a KnownDLL; imports: " << joined(*dlls);
    }
  }
}

// Every shipped program embeds its application manifest, so that a manifest
// file planted beside it is never read: it runs as the user who starts it
// and redirects no DLL.
TEST(ImportTable, ShippedExecutablesEmbedTheirManifest) {
  if (windowsPatchers().empty()) GTEST_SKIP() << "no Windows build";
  for (const fs::path& exe : shippedExecutables()) {
    SCOPED_TRACE(exe.string());
    const auto manifest = embeddedManifest(vh::test::readFileText(exe));
    ASSERT_TRUE(manifest.ok()) << manifest.text();
    EXPECT_TRUE(manifest->starts_with("<?xml")) << *manifest;
    EXPECT_NE(manifest->find("<requestedExecutionLevel level=\"asInvoker\""), std::string::npos);
    EXPECT_NE(manifest->find("<supportedOS Id="), std::string::npos);
    for (const char* redirecting :
         {"<file", "<dependency", "<assemblyIdentity", "dllRedirection"}) {
      EXPECT_EQ(manifest->find(redirecting), std::string::npos) << redirecting;
    }
  }
  // The control: a program built without one has none.
  const fs::path probe = windowsPatchers().parent_path() / "planted" / "imports-bcrypt.exe";
  const auto none = embeddedManifest(vh::test::readFileText(probe));
  ASSERT_TRUE(none.ok()) << none.text();
  EXPECT_EQ(*none, "");
}

// The control: the check sees an import of bcrypt.dll, the one the patcher
// once had.
TEST(ImportTable, CheckFindsAnImportOfBcrypt) {
  if (windowsPatchers().empty()) GTEST_SKIP() << "no Windows build";
  const fs::path probe = windowsPatchers().parent_path() / "planted" / "imports-bcrypt.exe";
  const auto dlls = importedDlls(vh::test::readFileText(probe));
  ASSERT_TRUE(dlls.ok()) << dlls.text();
  EXPECT_TRUE(std::any_of(dlls->begin(), dlls->end(),
                          [](const std::string& dll) { return lower(dll) == "bcrypt.dll"; }))
      << "imports: " << joined(*dlls);
  EXPECT_FALSE(isKnownDll("bcrypt.dll"));
  EXPECT_TRUE(isKnownDll("KERNEL32.dll"));
}

TEST(ImportTable, DamagedImagesAreRefused) {
  for (const std::string& image : {std::string(), std::string("MZ"), std::string(64, 'x'),
                                   std::string("MZ") + std::string(0x3A, '\0') + "\x40"}) {
    EXPECT_FALSE(importedDlls(image).ok());
    EXPECT_FALSE(embeddedManifest(image).ok());
  }
}

}  // namespace
