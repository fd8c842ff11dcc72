// The files of the synthetic game, each made as the original release has it
// and as the multilingual patch leaves it.
#pragma once

#include <string>

#include "support/bytes.h"

namespace vh::demogame {

/// A file that the patch changes in place.
struct FilePair {
  std::string path;  ///< manifest path, "/" between folder and name
  Bytes original;
  Bytes translated;
};

/// The script code with the game's text, and the three language files the
/// patch derives from it.
struct ScriptFiles {
  Bytes original;    ///< "SCRIPT/SCRIPT.DAT", left as it is by the patch
  Bytes english;     ///< "SCRIPT/EnSCRIPT.DAT"
  Bytes portuguese;  ///< "SCRIPT/PtSCRIPT.DAT"
  Bytes spanish;     ///< "SCRIPT/SpSCRIPT.DAT"
  FilePair index;    ///< "SCRIPT/TEXT.IDX", the index of the dialogue lines
};

/// "VH.EXE": code whose 32-bit references into its data move when the patch
/// rewrites some of its strings, plus a language selector and its hooks.
FilePair makeExecutable();

/// "DATA/FONTS.DAT": glyphs; the patch draws the accented letters.
FilePair makeFonts();

/// "DATA/INTERFAC.DAT": interface art; the patch replaces pictures with text.
FilePair makeInterfaceArt();

/// "DATA/PORTRAIT.DAT": character portraits; the patch changes one flag.
FilePair makePortraits();

/// "DATA/SHAPES.DAT": sprites; the patch redraws signs and adds a shape.
FilePair makeShapes();

/// "DATA/MONSTERS.DAT": a table of fixed-size records; the patch tunes some.
FilePair makeMonsters();

/// "DATA/TABLES.DAT": tables with item names; the patch replaces the names
/// with text keys looked up in the language's script.
FilePair makeTables();

/// The script files and the dialogue index.
ScriptFiles makeScripts();

/// "SAVE/NEWGAME.SAV": the starting save; the patch adds a language field,
/// clears the message log and sets some flags.
FilePair makeNewGameSave();

}  // namespace vh::demogame
