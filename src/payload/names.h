// What the patcher and the release tool agree on by name: the payload's
// files, what a patch run adds to the game folder, and the patcher's closing
// lines, which the release's rehearsal looks for.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace vh::payload {

/// The payload's files are read from the store under this prefix.
inline constexpr std::string_view kStorePrefix = "data/";

/// The manifest's file in the payload.
inline constexpr std::string_view kManifestName = "manifest.json";

/// The record of what earlier releases added to a game folder
/// (earlier_files.h), beside the manifest; a release made without earlier
/// releases carries none.
inline constexpr std::string_view kEarlierFilesName = "earlier-files.json";

/// The store's name of a payload file ("manifest.json", "VH.EXE.bsdiff").
inline std::string storeName(std::string_view payloadName) {
  return std::string(kStorePrefix) + std::string(payloadName);
}

/// What a patch run adds to the game folder besides the targets.
inline constexpr std::string_view kLanguageList = "LANGUAGE.TXT";
inline constexpr std::string_view kReadme = "VH-Multilingual-README.txt";
inline constexpr std::string_view kDocsDir = "VH-Multilingual-Docs";

/// One file the patch adds: its name in the payload (and in the release's
/// documents folder) and its "/"-separated place in the game folder.
struct AddedFile {
  std::string_view payloadName;
  std::string_view gamePath;
};

/// Every file the patch adds, in the order the install writes them; a file
/// in a folder lies in kDocsDir, which the patch adds whole.
inline constexpr AddedFile kAddedFiles[] = {
    {"LANGUAGE.TXT", kLanguageList},
    {"README.txt", kReadme},
    {"HOW_TO_CREATE_A_NEW_LANGUAGE.txt", "VH-Multilingual-Docs/HOW_TO_CREATE_A_NEW_LANGUAGE.txt"},
    {"MANUAL.txt", "VH-Multilingual-Docs/MANUAL.txt"},
};

/// What the patch adds directly in the game folder, each once: the added
/// files there and the folder that holds the others.
inline std::vector<std::string_view> addedTopLevel() {
  std::vector<std::string_view> names;
  for (const AddedFile& file : kAddedFiles) {
    std::string_view name = file.gamePath.substr(0, file.gamePath.find('/'));
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

/// The patcher's closing lines, each on a line of its own.
inline constexpr std::string_view kPatchedLine = "Done. The game is patched.";
inline constexpr std::string_view kAlreadyPatchedLine = "This game is already patched.";
inline constexpr std::string_view kRestoredLine = "Done. Your original game is back.";

}  // namespace vh::payload
