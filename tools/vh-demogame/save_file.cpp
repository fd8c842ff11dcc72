// SAVE/NEWGAME.SAV: the state a new game starts from.
#include <string>
#include <vector>

#include "byte_writer.h"
#include "game_files.h"
#include "lexicon.h"
#include "rng.h"

namespace vh::demogame {
namespace {

struct SaveState {
  Bytes party;                   // six character records
  Bytes flags;                   // one byte per story flag
  Bytes maps;                    // explored state of every map
  Bytes inventory;               // item, count pairs
  std::vector<std::string> log;  // the message log, in English
  Bytes objects;                 // state of every object in the world
};

Bytes writeSave(const SaveState& s, bool patched) {
  ByteWriter w;
  w.text("VHSV"), w.u16(patched ? 0x0211 : 0x0210), w.u16(0), w.u32(0);
  std::size_t nameAt = w.size();
  w.text("New Game");
  w.fill(nameAt + 32 - w.size());
  if (patched) w.text("EN"), w.u16(0);  // the language the game was saved in
  w.raw(s.party);
  w.raw(s.flags);
  w.raw(s.maps);
  w.raw(s.inventory);
  w.u16(static_cast<std::uint32_t>(s.log.size()));
  for (const std::string& m : s.log) w.text(m), w.u8(0);
  w.raw(s.objects);
  std::uint32_t sum = 0;
  for (std::uint8_t b : w.bytes()) sum = sum * 31 + b;
  w.u32(sum);
  return w.take();
}

}  // namespace

FilePair makeNewGameSave() {
  Rng rng(0x5645'2e53'4156'0001ULL);
  SaveState s;
  for (int c = 0; c < 6 * 128; ++c) s.party.push_back(rng.chance(40) ? rng.byte() : 0);
  s.flags.assign(4096, 0);
  for (int f = 0; f < 300; ++f) s.flags[rng.below(4096)] = 1;
  for (std::uint32_t m = 0; m < 40 * 64 * 64; ++m) s.maps.push_back(m % 4096 < 300 ? 1 : 0);
  for (int i = 0; i < 200; ++i) {
    std::uint32_t item = rng.chance(30) ? rng.below(640) : 0;
    s.inventory.push_back(static_cast<std::uint8_t>(item)),
        s.inventory.push_back(static_cast<std::uint8_t>(item >> 8));
    s.inventory.push_back(item ? static_cast<std::uint8_t>(rng.between(1, 9)) : 0),
        s.inventory.push_back(0);
  }
  for (int m = 0; m < 120; ++m)
    s.log.push_back(lexicon().spell(lexicon().sentence(rng, 3, 10), Lang::English));
  for (std::uint32_t o = 0; o < 12000; ++o) {
    s.objects.push_back(static_cast<std::uint8_t>(o % 40));
    for (int b = 0; b < 9; ++b) s.objects.push_back(rng.chance(25) ? rng.byte() : 0);
  }
  FilePair file{"SAVE/NEWGAME.SAV", writeSave(s, false), {}};

  // The patched game starts with an empty log (its English lines would not
  // match the chosen language) and with the language tutorial flags set.
  s.log.clear();
  for (std::uint32_t f = 4000; f < 4024; ++f) s.flags[f] = 1;
  file.translated = writeSave(s, true);
  return file;
}

}  // namespace vh::demogame
