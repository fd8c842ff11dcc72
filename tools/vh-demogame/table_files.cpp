// The data tables: monsters (fixed-size records) and the general tables
// with item and spell names.
#include <string>
#include <vector>

#include "byte_writer.h"
#include "game_files.h"
#include "lexicon.h"
#include "rng.h"

namespace vh::demogame {
namespace {

constexpr std::uint32_t kMonsterCount = 420;
// A record holds 24 bytes of name, 24 stats (48 bytes), 16 resistances and 40 loot entries (80
// bytes), 168 bytes in all; the other 88 are padding.
constexpr std::uint32_t kMonsterRecord = 256;

struct Monster {
  std::string name;
  std::vector<std::uint16_t> stats;  // level, hit points, attack, defence, ...
  Bytes resistances;
  std::vector<std::uint16_t> loot;
};

Bytes writeMonsters(const std::vector<Monster>& monsters) {
  ByteWriter w;
  w.text("VHMO"), w.u16(0x0210), w.u16(kMonsterRecord),
      w.u32(static_cast<std::uint32_t>(monsters.size()));
  w.fill(4);
  for (const Monster& m : monsters) {
    std::size_t start = w.size();
    w.text(m.name);
    // A name longer than 24 bytes would make this unsigned count wrap to a huge one.
    // makeMonsters() cuts names to 23, which also leaves at least one padding byte after the name.
    w.fill(start + 24 - w.size());
    for (std::uint16_t s : m.stats) w.u16(s);
    w.raw(m.resistances);
    for (std::uint16_t l : m.loot) w.u16(l);
    w.fill(start + kMonsterRecord - w.size());
  }
  return w.take();
}

}  // namespace

FilePair makeMonsters() {
  Rng rng(0x5645'2e4d'4f4e'0001ULL);
  const Lexicon& lex = lexicon();
  std::vector<Monster> monsters;
  for (std::uint32_t i = 0; i < kMonsterCount; ++i) {
    Monster m;
    std::string name = lex.word(lex.rareWord(rng), Lang::English);
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    m.name = name.substr(0, 23);
    // Twelve monsters share each level, from 1 for i = 0 to 35 for i = 419. The largest stat drawn
    // is 35 * 26 + 38 = 948, far inside 16 bits.
    std::uint32_t level = 1 + i / 12;
    for (std::uint32_t s = 0; s < 24; ++s)
      m.stats.push_back(static_cast<std::uint16_t>(level * (s + 3) + rng.below(level + 4)));
    for (std::uint32_t r = 0; r < 16; ++r)
      m.resistances.push_back(rng.chance(70) ? 0
                                             : static_cast<std::uint8_t>(25 * rng.between(1, 4)));
    for (std::uint32_t l = 0; l < 40; ++l)
      m.loot.push_back(rng.chance(60) ? 0 : static_cast<std::uint16_t>(rng.below(600)));
    monsters.push_back(std::move(m));
  }
  // Serialized before the fixes below change the same monsters in place, so the released file
  // keeps the old stats.
  FilePair file{"DATA/MONSTERS.DAT", writeMonsters(monsters), {}};

  // Balance fixes that came with the patch.
  Rng fixes(0x5645'2e4d'4f4e'0002ULL);
  // Draws may repeat, so at most 36 monsters change. No field grows, so both files have the same
  // length.
  for (std::uint32_t n = 0; n < 36; ++n) {
    Monster& m = monsters[fixes.below(kMonsterCount)];
    m.stats[fixes.below(24)] += static_cast<std::uint16_t>(fixes.between(1, 9));
  }
  file.translated = writeMonsters(monsters);
  return file;
}

// Draws the rows and tiles once and writes them twice, so both editions carry the same fields and
// tiles; only the names, the offsets to them and the header differ.
FilePair makeTables() {
  Rng rng(0x5645'2e54'4142'0001ULL);
  const Lexicon& lex = lexicon();
  struct Row {
    std::string name;
    Bytes fields;
  };
  std::vector<Row> items;
  std::vector<Row> spells;
  for (std::uint32_t i = 0; i < 640; ++i) {
    Row r{lex.spell(lex.sentence(rng, 1, 3), Lang::English), {}};
    r.name.pop_back();  // names carry no full stop
    for (int f = 0; f < 12; ++f) r.fields.push_back(rng.byte() & 0x3f);
    items.push_back(std::move(r));
  }
  for (std::uint32_t i = 0; i < 160; ++i) {
    Row r{lex.spell(lex.sentence(rng, 1, 2), Lang::English), {}};
    r.name.pop_back();
    for (int f = 0; f < 8; ++f) r.fields.push_back(rng.byte() & 0x1f);
    spells.push_back(std::move(r));
  }
  // Tile attributes of every map: runs of terrain kinds.
  Bytes tiles;
  for (std::uint32_t map = 0; map < 56; ++map) {
    std::uint8_t kind = 0;
    for (std::uint32_t t = 0; t < 64 * 64; ++t) {
      // About 8 tiles in 100 draw a new kind, which may equal the old one, so runs average over 12
      // tiles and carry on across 64-tile rows.
      if (rng.chance(8)) kind = static_cast<std::uint8_t>(rng.below(24));
      tiles.push_back(kind);
    }
  }

  auto write = [&](bool patched) {
    // Item and spell names become text keys that the game looks up in the
    // chosen language's script.
    ByteWriter pool;
    std::vector<std::uint32_t> itemAt;
    std::vector<std::uint32_t> spellAt;
    for (std::size_t i = 0; i < items.size(); ++i) {
      itemAt.push_back(static_cast<std::uint32_t>(pool.size()));
      // Offsets count from the pool's start. A patched key is six characters and a zero byte, so
      // item 5, "@I1005", lies at 35 and the spell keys begin at 640 * 7 = 4480.
      pool.text(patched ? "@I" + std::to_string(1000 + i) : items[i].name), pool.u8(0);
    }
    for (std::size_t i = 0; i < spells.size(); ++i) {
      spellAt.push_back(static_cast<std::uint32_t>(pool.size()));
      pool.text(patched ? "@S" + std::to_string(1000 + i) : spells[i].name), pool.u8(0);
    }
    ByteWriter w;
    w.text("VHTB"), w.u16(0x0210), w.u16(patched ? 1 : 0);
    w.u32(static_cast<std::uint32_t>(items.size())),
        w.u32(static_cast<std::uint32_t>(spells.size()));
    w.u32(static_cast<std::uint32_t>(pool.size())), w.u32(static_cast<std::uint32_t>(tiles.size()));
    for (std::size_t i = 0; i < items.size(); ++i) w.u32(itemAt[i]), w.raw(items[i].fields);
    for (std::size_t i = 0; i < spells.size(); ++i) w.u32(spellAt[i]), w.raw(spells[i].fields);
    w.raw(pool.bytes());
    // The pool size in the header leaves out this padding, so a reader must round the pool's end
    // up to a multiple of four to find the tiles.
    w.align(4);
    w.raw(tiles);
    return w.take();
  };
  return {"DATA/TABLES.DAT", write(false), write(true)};
}

}  // namespace vh::demogame
