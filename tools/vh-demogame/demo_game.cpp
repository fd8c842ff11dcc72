/*
 * Collects the generated file pairs into two parallel folders, original and translated, adding to
 * both in the same fixed order; only the three language scripts go to the translated side alone.
 */
#include "demo_game.h"

#include "game_files.h"

namespace vh::demogame {

DemoGame makeDemoGame() {
  DemoGame game;
  auto inPlace = [&](FilePair file) {
    game.original.push_back({file.path, std::move(file.original)});
    game.translated.push_back({file.path, std::move(file.translated)});
  };
  inPlace(makeExecutable());
  inPlace(makeFonts());
  inPlace(makeInterfaceArt());
  inPlace(makePortraits());
  inPlace(makeShapes());
  inPlace(makeMonsters());
  inPlace(makeTables());
  ScriptFiles script = makeScripts();
  inPlace(std::move(script.index));
  // The patch leaves the script itself alone and adds one file per language.
  game.original.push_back({"SCRIPT/SCRIPT.DAT", script.original});
  // The line before copies the script and this one moves it away; in the other order the original
  // folder would get a moved-from buffer.
  game.translated.push_back({"SCRIPT/SCRIPT.DAT", std::move(script.original)});
  game.translated.push_back({"SCRIPT/EnSCRIPT.DAT", std::move(script.english)});
  game.translated.push_back({"SCRIPT/PtSCRIPT.DAT", std::move(script.portuguese)});
  game.translated.push_back({"SCRIPT/SpSCRIPT.DAT", std::move(script.spanish)});
  inPlace(makeNewGameSave());
  return game;
}

}  // namespace vh::demogame
