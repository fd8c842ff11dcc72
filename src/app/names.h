// Names the patch adds to the game folder.
#pragma once

#include <string_view>

namespace vh::names {

inline constexpr std::string_view kGameExe = "VH.EXE";
inline constexpr std::string_view kBackupDir = "VH-Multilingual-Backup";
inline constexpr std::string_view kLanguageList = "LANGUAGE.TXT";
inline constexpr std::string_view kReadme = "VH-Multilingual-README.txt";
inline constexpr std::string_view kDocsDir = "VH-Multilingual-Docs";

/// The two documents installed into kDocsDir, in the order they are written.
inline constexpr std::string_view kDocs[] = {"HOW_TO_CREATE_A_NEW_LANGUAGE.txt", "MANUAL.txt"};

}  // namespace vh::names
