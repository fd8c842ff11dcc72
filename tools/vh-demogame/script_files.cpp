// SCRIPT/SCRIPT.DAT: the game's script code with its English text inline,
// the three language files made from it, and SCRIPT/TEXT.IDX, the index of
// the dialogue lines. Jumps are absolute offsets into the file, so a text of
// another length moves every jump target after it.
#include <string>
#include <vector>

#include "byte_writer.h"
#include "game_files.h"
#include "lexicon.h"
#include "rng.h"

namespace vh::demogame {
namespace {

constexpr std::uint32_t kSceneCount = 300;

enum Code : std::uint8_t {
  kSay = 0x10,
  kChoice = 0x11,
  kSet = 0x20,
  kIf = 0x21,
  kGoto = 0x22,
  kCall = 0x30,
  kGive = 0x31,
  kSound = 0x32,
  kWait = 0x33,
  kEnd = 0x3f,
};

// A place in the script: an operation of a scene.
struct Label {
  std::uint32_t scene = 0;
  std::uint32_t op = 0;
};

struct Op {
  Code code = kEnd;
  std::vector<std::uint16_t> args;  // fixed 16-bit arguments
  std::vector<Sentence> texts;      // one for a line, several for a choice
  std::vector<Label> targets;       // one per choice, or the jump's target
  bool corrected = false;           // the English file fixes this line
};

struct Scene {
  std::uint16_t id = 0;
  std::vector<Op> ops;
};

// The file being written: which language, and who reads it.
enum class Edition { Original, English, Portuguese, Spanish };

Lang langOf(Edition e) {
  switch (e) {
    case Edition::Portuguese:
      return Lang::Portuguese;
    case Edition::Spanish:
      return Lang::Spanish;
    default:
      return Lang::English;
  }
}

std::string textOf(const Op& op, std::size_t i, Edition edition) {
  Sentence s = op.texts[i];
  // A corrected line differs from the release in its last word.
  if (op.corrected && edition != Edition::Original) {
    Rng fix(0x5645'2e53'4352'0100ULL + op.args[1]);
    s.words.back() = lexicon().rareWord(fix);
  }
  return lexicon().spell(s, langOf(edition));
}

std::vector<Scene> makeModel() {
  Rng rng(0x5645'2e53'4352'0001ULL);
  const Lexicon& lex = lexicon();
  std::vector<Scene> scenes(kSceneCount);
  std::uint16_t line = 0;
  for (std::uint32_t s = 0; s < kSceneCount; ++s) {
    scenes[s].id = static_cast<std::uint16_t>(100 + s);
    std::uint32_t count = rng.between(30, 60);
    for (std::uint32_t i = 0; i < count; ++i) {
      Op op;
      std::uint32_t roll = rng.below(100);
      auto later = [&] { return Label{s, rng.between(i + 1, count)}; };
      if (roll < 40) {
        op.code = kSay;
        op.args = {static_cast<std::uint16_t>(rng.skewed(lex.nameCount())), line++};
        op.texts.push_back(lex.sentence(rng, 3, 14));
        op.corrected = rng.chance(3);
      } else if (roll < 44) {
        op.code = kChoice;
        std::uint32_t n = rng.between(2, 4);
        for (std::uint32_t c = 0; c < n; ++c) {
          op.texts.push_back(lex.sentence(rng, 2, 7));
          op.targets.push_back(later());
        }
      } else if (roll < 58) {
        op.code = kSet;
        op.args = {static_cast<std::uint16_t>(rng.below(4096)),
                   static_cast<std::uint16_t>(rng.below(4))};
      } else if (roll < 70) {
        op.code = kIf;
        op.args = {static_cast<std::uint16_t>(rng.below(4096)),
                   static_cast<std::uint16_t>(rng.below(4))};
        op.targets.push_back(later());
      } else if (roll < 76) {
        op.code = kGoto;
        op.targets.push_back(rng.chance(50) ? later() : Label{rng.below(kSceneCount), 0});
      } else if (roll < 82) {
        op.code = kCall;
        op.args = {static_cast<std::uint16_t>(100 + rng.below(kSceneCount))};
      } else if (roll < 88) {
        op.code = kGive;
        op.args = {static_cast<std::uint16_t>(rng.below(640)),
                   static_cast<std::uint16_t>(rng.between(1, 5))};
      } else if (roll < 94) {
        op.code = kSound;
        op.args = {static_cast<std::uint16_t>(rng.below(300))};
      } else {
        op.code = kWait;
        op.args = {static_cast<std::uint16_t>(10 * rng.between(1, 30))};
      }
      scenes[s].ops.push_back(std::move(op));
    }
    scenes[s].ops.push_back(Op{});  // the scene's end
  }
  return scenes;
}

// Writes one operation; `at` gives the offset of any label (zero while the
// offsets are being measured).
template <class LabelOffset>
void writeOp(ByteWriter& w, const Op& op, Edition edition, const LabelOffset& at) {
  w.u8(op.code);
  switch (op.code) {
    case kSay: {
      std::string text = textOf(op, 0, edition);
      w.u8(op.args[0]), w.u16(op.args[1]), w.u16(static_cast<std::uint32_t>(text.size()));
      w.text(text);
      break;
    }
    case kChoice:
      w.u8(static_cast<std::uint32_t>(op.texts.size()));
      for (std::size_t c = 0; c < op.texts.size(); ++c) {
        std::string text = textOf(op, c, edition);
        w.u16(static_cast<std::uint32_t>(text.size())), w.text(text), w.u32(at(op.targets[c]));
      }
      break;
    case kIf:
    case kGoto:
      for (std::uint16_t a : op.args) w.u16(a);
      w.u32(at(op.targets[0]));
      break;
    default:
      for (std::uint16_t a : op.args) w.u16(a);
      break;
  }
}

Bytes writeScript(const std::vector<Scene>& scenes, Edition edition) {
  const std::size_t headerSize = 16 + 8 * scenes.size();
  // First pass: where each operation starts.
  std::vector<std::vector<std::uint32_t>> offsets(scenes.size());
  {
    ByteWriter sizer;
    sizer.fill(headerSize);
    auto none = [](const Label&) { return 0u; };
    for (std::size_t s = 0; s < scenes.size(); ++s) {
      for (const Op& op : scenes[s].ops) {
        offsets[s].push_back(static_cast<std::uint32_t>(sizer.size()));
        writeOp(sizer, op, edition, none);
      }
      offsets[s].push_back(static_cast<std::uint32_t>(sizer.size()));
    }
  }
  auto at = [&](const Label& l) { return offsets[l.scene][l.op]; };

  ByteWriter w;
  w.text("VHSC"), w.u16(0x0210), w.u16(static_cast<std::uint32_t>(edition));
  w.u32(static_cast<std::uint32_t>(scenes.size()));
  w.u32(offsets.back().back() - static_cast<std::uint32_t>(headerSize));
  for (std::size_t s = 0; s < scenes.size(); ++s)
    w.u32(offsets[s][0]), w.u16(scenes[s].id), w.u16(0);
  for (const Scene& scene : scenes) {
    for (const Op& op : scene.ops) writeOp(w, op, edition, at);
  }
  return w.take();
}

FilePair makeIndex(const std::vector<Scene>& scenes) {
  struct Entry {
    std::uint16_t scene, line;
    std::uint8_t speaker, mood;
    std::uint16_t voice;
  };
  Rng rng(0x5645'2e49'4458'0001ULL);
  std::vector<Entry> entries;
  for (const Scene& scene : scenes) {
    for (const Op& op : scene.ops) {
      if (op.code != kSay) continue;
      entries.push_back({scene.id, op.args[1], static_cast<std::uint8_t>(op.args[0]),
                         static_cast<std::uint8_t>(rng.below(6)),
                         static_cast<std::uint16_t>(rng.below(9000))});
    }
  }
  // Lines of a scene cut from the game, still indexed in the release.
  std::vector<Entry> obsolete;
  for (std::uint16_t i = 0; i < 64; ++i) obsolete.push_back({0xffff, i, 0, 0, 0});

  auto write = [](const std::vector<Entry>& list, std::uint32_t languages) {
    ByteWriter w;
    w.text("VHIX"), w.u16(0x0210), w.u16(languages), w.u32(static_cast<std::uint32_t>(list.size()));
    for (const Entry& e : list)
      w.u16(e.scene), w.u16(e.line), w.u8(e.speaker), w.u8(e.mood), w.u16(e.voice);
    return w.take();
  };
  std::vector<Entry> released = entries;
  released.insert(released.end(), obsolete.begin(), obsolete.end());
  FilePair file{"SCRIPT/TEXT.IDX", write(released, 1), {}};

  // The patch drops the cut lines and fixes some voice numbers.
  Rng fixes(0x5645'2e49'4458'0002ULL);
  for (Entry& e : entries) {
    if (fixes.chance(1)) e.voice = static_cast<std::uint16_t>(fixes.below(9000));
  }
  file.translated = write(entries, 3);
  return file;
}

}  // namespace

ScriptFiles makeScripts() {
  std::vector<Scene> scenes = makeModel();
  ScriptFiles files;
  files.original = writeScript(scenes, Edition::Original);
  files.english = writeScript(scenes, Edition::English);
  files.portuguese = writeScript(scenes, Edition::Portuguese);
  files.spanish = writeScript(scenes, Edition::Spanish);
  files.index = makeIndex(scenes);
  return files;
}

}  // namespace vh::demogame
