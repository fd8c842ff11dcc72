// Names the patch adds to the game folder.
#pragma once

#include <string_view>

#include "payload/names.h"

namespace vh::names {

inline constexpr std::string_view kGameExe = "VH.EXE";
inline constexpr std::string_view kBackupDir = "VH-Multilingual-Backup";
/// The backup folder's name while a restore removes it: renamed first, so
/// that no part of it is ever left under its own name, and removed by any
/// later run that finds it.
inline constexpr std::string_view kRemovedBackupDir = "VH-Multilingual-Backup-Removed";
using payload::kDocsDir;
using payload::kLanguageList;
using payload::kReadme;

}  // namespace vh::names
