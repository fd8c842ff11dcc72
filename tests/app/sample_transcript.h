// The lines that every run on the sample game prints before its outcome.
#pragma once

#include <string>

namespace vh::test {

/// The banner and the label of the game folder line, which the folder ends.
inline const std::string kRunHeader =
    "Varnholt Multilingual Patch\n"
    "===========================\n"
    "English, Portuguese and Spanish. For the original v2.10 release.\n"
    "\n"
    "Game folder: ";

/// The build of every target of the sample.
inline const std::string kSampleBuilt =
    "\nBuilding patched files (your game is not changed yet)...\n"
    "  ok: VH.EXE\n  ok: DATA/FONTS.DAT\n  ok: DATA/PANELS.DAT\n  ok: DATA/SHAPES.DAT\n"
    "  ok: DATA/TABLES.DAT\n  ok: DATA/SOUNDS.DAT\n  ok: DATA/MAPS.DAT\n  ok: SCRIPT/SCRIPT.IDX\n"
    "  ok: SCRIPT/EnSCRIPT.DAT\n  ok: SCRIPT/PtSCRIPT.DAT\n  ok: SCRIPT/SpSCRIPT.DAT\n"
    "  ok: SAVE/NEWGAME.SAV\n";

}  // namespace vh::test
