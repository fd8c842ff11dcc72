// VH.EXE: a 32-bit executable image in outline. Its code refers to strings
// and tables by absolute address and to other functions by relative call,
// so rewriting a few strings moves every reference to what lies after them.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "byte_writer.h"
#include "game_files.h"
#include "lexicon.h"
#include "picture.h"
#include "rng.h"

namespace vh::demogame {
namespace {

constexpr std::uint32_t kImageBase = 0x00400000;
constexpr std::uint32_t kAlign = 0x1000;  // file and memory alignment alike
constexpr std::uint32_t kFunctionCount = 48000;
constexpr std::uint32_t kStringCount = 24000;
// The patch rewrites the user-interface strings from here on ...
constexpr std::uint32_t kFirstRewritten = kStringCount * 9 / 10;
constexpr std::uint32_t kRewrittenCount = 48;
// ... and calls these functions (text output) through its own wrappers.
constexpr std::uint32_t kFirstHooked = 2400;
constexpr std::uint32_t kHookedCount = 6;
constexpr std::uint32_t kDataSize = 1300 * 1024;
constexpr std::uint32_t kResourceCount = 400;

// Strings that only the patched executable has.
constexpr const char* kAddedStrings[] = {
    "LANGUAGE.TXT",
    "-lan",
    "English",
    "EnSCRIPT.DAT",
    "SCRIPT\\%s",
    "%2s=%63[^=]=%12s",
    "Unknown language %s, using English",
    "Cannot read the language list %s",
    "Varnholt v2.10 Multilingual",
    "Language",
    "Choose a language",
    "Missing script file %s",
};
constexpr std::uint32_t kAddedCount = sizeof kAddedStrings / sizeof kAddedStrings[0];

std::uint32_t roundUp(std::uint32_t v) { return (v + kAlign - 1) / kAlign * kAlign; }

std::string upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

std::string makeString(Rng& rng) {
  const Lexicon& lex = lexicon();
  auto shortWord = [&] {
    std::string w = lex.word(lex.rareWord(rng), Lang::English);
    return w.size() > 8 ? w.substr(0, 8) : w;
  };
  switch (rng.below(10)) {
    case 0:
    case 1:
    case 2:
    case 3:
      return lex.spell(lex.sentence(rng, 2, 10), Lang::English);
    case 4:
      return "DATA\\" + upper(shortWord()) + ".DAT";
    case 5:
      return shortWord() + ": %d/%d (%s)";
    case 6:
      return "C" + lex.name(rng.below(lex.nameCount())) + "::On" +
             lex.name(rng.below(lex.nameCount()));
    case 7:
      return "Cannot open " + shortWord() + " file %s (error %d)";
    default: {
      std::string w = shortWord();
      w[0] = static_cast<char>(w[0] - 'a' + 'A');
      return w;
    }
  }
}

// The strings of .rdata in the order they are stored, by string number.
struct StringTable {
  std::vector<std::string> text;     // by string number
  std::vector<std::uint32_t> order;  // storage order of the string numbers
};

StringTable makeStrings(bool patched) {
  StringTable t;
  Rng rng(0x5645'2e45'5845'0001ULL);
  for (std::uint32_t i = 0; i < kStringCount; ++i) t.text.push_back(makeString(rng));
  for (std::uint32_t i = 0; i < kStringCount; ++i) {
    t.order.push_back(i);
    if (patched && i == kFirstRewritten + kRewrittenCount - 1) {
      for (std::uint32_t k = 0; k < kAddedCount; ++k) t.order.push_back(kStringCount + k);
    }
  }
  if (patched) {
    Rng words(0x5645'2e45'5845'0002ULL);
    for (std::uint32_t i = kFirstRewritten; i < kFirstRewritten + kRewrittenCount; ++i) {
      t.text[i] = lexicon().spell(lexicon().sentence(words, 1, 6), Lang::English);
    }
    for (const char* s : kAddedStrings) t.text.emplace_back(s);
  }
  return t;
}

// Where everything is once laid out; addresses are virtual.
struct Layout {
  std::uint32_t textSize = 0, rdataSize = 0, dataSize = 0, rsrcSize = 0;  // section sizes
  std::vector<std::uint32_t> function;  // address of each function
  std::vector<std::uint32_t> string;    // address of each string
  std::uint32_t rdataBase() const { return kImageBase + kAlign + textSize; }
  std::uint32_t dataBase() const { return rdataBase() + rdataSize; }
  std::uint32_t rsrcBase() const { return dataBase() + dataSize; }
};

// Makes the code of functions. Each function has its own generator, so its
// instructions are the same in both builds and only resolved values differ.
class CodeMaker {
 public:
  CodeMaker(const Layout& layout, bool patched) : layout_(layout), patched_(patched) {}

  void function(ByteWriter& w, std::uint32_t id) const {
    Rng rng(0x5645'2e45'5845'1000ULL + id);
    bool added = id >= kFunctionCount;
    std::uint32_t start = static_cast<std::uint32_t>(w.size());
    w.u8(0x55), w.u8(0x8b), w.u8(0xec);  // push ebp; mov ebp, esp
    if (rng.chance(70)) w.u8(0x83), w.u8(0xec), w.u8(4 * rng.between(1, 16));
    if (rng.chance(50)) w.u8(0x56), w.u8(0x57);
    std::uint32_t count = added ? rng.between(60, 160) : rng.between(10, 110);
    for (std::uint32_t i = 0; i < count; ++i) instruction(w, rng, id, start);
    if (rng.chance(50)) w.u8(0x5f), w.u8(0x5e);
    w.u8(0x8b), w.u8(0xe5), w.u8(0x5d);  // mov esp, ebp; pop ebp
    if (rng.chance(40)) {
      w.u8(0xc2), w.u16(4 * rng.between(1, 4));
    } else {
      w.u8(0xc3);
    }
    w.align(16, 0xcc);
  }

 private:
  std::uint32_t here(const ByteWriter& w, std::uint32_t fnStart, std::uint32_t id) const {
    return layout_.function.empty()
               ? 0
               : layout_.function[id] + static_cast<std::uint32_t>(w.size()) - fnStart;
  }
  std::uint32_t stringAddr(std::uint32_t s) const {
    return layout_.string.empty() ? 0 : layout_.string[s];
  }

  void instruction(ByteWriter& w, Rng& rng, std::uint32_t id, std::uint32_t fnStart) const {
    bool added = id >= kFunctionCount;
    std::uint32_t kind = rng.below(100);
    std::uint32_t reg = rng.below(8);
    if (kind < 9) {  // push offset string
      std::uint32_t s = added ? kStringCount + rng.below(kAddedCount) : rng.below(kStringCount);
      w.u8(0x68), w.u32(stringAddr(s));
    } else if (kind < 15) {  // mov eax, [global] / mov [global], eax
      w.u8(rng.chance(60) ? 0xa1 : 0xa3);
      w.u32(layout_.dataBase() + 4 * rng.below(kDataSize / 4));
    } else if (kind < 24) {  // call function
      std::uint32_t callee =
          added ? kFirstHooked + (id - kFunctionCount) % kHookedCount : rng.skewed(kFunctionCount);
      // The patched executable sends text output through its wrappers.
      if (patched_ && !added && callee >= kFirstHooked && callee < kFirstHooked + kHookedCount) {
        callee = kFunctionCount + callee - kFirstHooked;
      }
      std::uint32_t from = here(w, fnStart, id) + 5;
      w.u8(0xe8);
      w.u32(layout_.function.empty() ? 0 : layout_.function[callee] - from);
    } else if (kind < 40) {  // mov r32, [ebp+disp8] / mov [ebp+disp8], r32
      w.u8(rng.chance(60) ? 0x8b : 0x89), w.u8(0x45 | (reg << 3)),
          w.u8(rng.chance(50) ? 8 + 4 * rng.below(6) : 0x100 - 4 * rng.between(1, 16));
    } else if (kind < 52) {  // add/sub/cmp/xor r32, r32
      static constexpr std::uint8_t kOps[] = {0x03, 0x2b, 0x3b, 0x33, 0x8b, 0x23};
      w.u8(kOps[rng.below(6)]), w.u8(0xc0 | (reg << 3) | rng.below(8));
    } else if (kind < 60) {  // test eax, eax; jz/jnz short
      w.u8(0x85), w.u8(0xc0), w.u8(rng.chance(50) ? 0x74 : 0x75), w.u8(rng.between(2, 60));
    } else if (kind < 66) {  // cmp eax, imm8
      w.u8(0x83), w.u8(0xf8), w.u8(rng.below(32));
    } else if (kind < 72) {  // lea r32, [ebp-disp8]
      w.u8(0x8d), w.u8(0x45 | (reg << 3)), w.u8(0x100 - 4 * rng.between(1, 16));
    } else if (kind < 78) {  // push r32 / pop r32
      w.u8((rng.chance(60) ? 0x50 : 0x58) + reg);
    } else if (kind < 84) {  // add esp, imm8
      w.u8(0x83), w.u8(0xc4), w.u8(4 * rng.between(1, 4));
    } else if (kind < 90) {  // mov r32, imm32
      w.u8(0xb8 + reg), w.u32(rng.chance(70) ? rng.below(256) : rng.below(0x10000));
    } else if (kind < 95) {  // jmp short
      w.u8(0xeb), w.u8(rng.between(2, 100));
    } else {  // mov r32, [r32+disp8]
      w.u8(0x8b), w.u8(0x40 | (reg << 3) | rng.below(8)), w.u8(4 * rng.below(32));
    }
  }

  const Layout& layout_;
  bool patched_;
};

Bytes makeData(const Layout& layout, bool patched) {
  ByteWriter w;
  Rng rng(0x5645'2e45'5845'2000ULL);
  while (w.size() < kDataSize - 64 * 1024) {
    std::uint32_t kind = rng.below(10);
    if (kind < 3) {  // a table of string addresses (menus, messages)
      std::uint32_t n = rng.between(4, 40);
      std::uint32_t first = rng.below(kStringCount - n);
      for (std::uint32_t i = 0; i < n; ++i)
        w.u32(layout.string.empty() ? 0 : layout.string[first + i]);
    } else if (kind < 6) {  // numbers
      std::uint32_t n = rng.between(16, 400);
      std::uint32_t step = rng.below(40);
      for (std::uint32_t i = 0; i < n; ++i) w.u16(i * step + rng.below(4));
    } else {  // zero-initialised state
      w.fill(4 * rng.between(16, 1200));
    }
    w.align(4);
  }
  if (patched) {
    // The language selector's own table: the added strings.
    for (std::uint32_t k = 0; k < kAddedCount; ++k) w.u32(layout.string[kStringCount + k]);
  }
  return w.take();
}

Bytes makeResources(bool patched) {
  ByteWriter w;
  Rng rng(0x5645'2e45'5845'3000ULL);
  std::vector<Bytes> items;
  for (std::uint32_t i = 0; i < kResourceCount; ++i) {
    ByteWriter item;
    std::uint32_t width = 8 * rng.between(2, 16);
    std::uint32_t height = 8 * rng.between(2, 16);
    item.text("BM"), item.u32(width), item.u32(height);
    item.raw(makePalette(rng));
    item.raw(makePicture(rng, width, height, rng.chance(30)));
    items.push_back(item.take());
  }
  // The version record: fixed-size UTF-16 fields, rewritten in place.
  ByteWriter version;
  auto field = [&](std::string_view key, std::string_view value) {
    for (char c : key) version.u16(static_cast<unsigned char>(c));
    version.u16(0);
    std::size_t start = version.size();
    for (char c : value) version.u16(static_cast<unsigned char>(c));
    version.fill(start + 96 - version.size());
  };
  field("CompanyName", "Varnholt Demo Works");
  field("FileDescription", patched ? "Varnholt (multilingual)" : "Varnholt");
  field("FileVersion", patched ? "2.10 ML" : "2.10");
  field("ProductName", "Varnholt");
  field("Comments", patched ? "English, Portuguese, Spanish" : "English");
  items.push_back(version.take());

  w.text("RSRC"), w.u32(static_cast<std::uint32_t>(items.size()));
  std::uint32_t offset = 8 + 12 * static_cast<std::uint32_t>(items.size());
  for (std::uint32_t i = 0; i < items.size(); ++i) {
    w.u32(i < kResourceCount ? 2 : 16), w.u32(offset),
        w.u32(static_cast<std::uint32_t>(items[i].size()));
    offset += static_cast<std::uint32_t>((items[i].size() + 3) / 4 * 4);
  }
  for (const Bytes& item : items) {
    w.raw(item);
    w.align(4);
  }
  return w.take();
}

void writeHeaders(ByteWriter& w, const Layout& layout, bool patched) {
  w.text("MZ"), w.u16(0x90), w.u16(3), w.fill(0x3c - w.size()), w.u32(0x80);
  w.raw(Bytes{0x0e, 0x1f, 0xba, 0x0e, 0x00, 0xb4, 0x09, 0xcd, 0x21, 0xb8, 0x01, 0x4c, 0xcd, 0x21});
  w.text("This program cannot be run in DOS mode.\r\r\n$");
  w.fill(0x80 - w.size());
  w.text("PE"), w.u16(0);
  w.u16(0x14c), w.u16(4);
  w.u32(patched ? 0x3f1a9c44 : 0x3c7e2b10);  // time stamp
  w.u32(0), w.u32(0), w.u16(0xe0), w.u16(0x010f);
  std::uint32_t imageSize =
      kAlign + layout.textSize + layout.rdataSize + layout.dataSize + layout.rsrcSize;
  w.u16(0x10b), w.u8(6), w.u8(0);
  w.u32(layout.textSize), w.u32(layout.rdataSize + layout.dataSize), w.u32(0);
  w.u32(kAlign + 0x40), w.u32(kAlign), w.u32(kAlign + layout.textSize);
  w.u32(kImageBase), w.u32(kAlign), w.u32(kAlign);
  w.u16(4), w.u16(0), w.u16(0), w.u16(0), w.u16(4), w.u16(0), w.u32(0);
  w.u32(imageSize), w.u32(kAlign);
  w.u32(patched ? 0x00e6d1f3 : 0x00e64a27);  // checksum
  w.u16(2), w.u16(0), w.u32(0x100000), w.u32(0x1000), w.u32(0x100000), w.u32(0x1000), w.u32(0),
      w.u32(16);
  w.fill(16 * 8);
  struct Section {
    const char* name;
    std::uint32_t size;
    std::uint32_t flags;
  };
  const Section sections[] = {{".text", layout.textSize, 0x60000020},
                              {".rdata", layout.rdataSize, 0x40000040},
                              {".data", layout.dataSize, 0xc0000040},
                              {".rsrc", layout.rsrcSize, 0x40000040}};
  std::uint32_t at = kAlign;
  for (const Section& s : sections) {
    std::string name(s.name);
    name.resize(8, '\0');
    w.text(name), w.u32(s.size), w.u32(at), w.u32(s.size), w.u32(at);
    w.u32(0), w.u32(0), w.u16(0), w.u16(0), w.u32(s.flags);
    at += s.size;
  }
  w.fill(kAlign - w.size());
}

// Sizes of the original's sections, with room to spare as a linker leaves
// it; the patch fits its additions into that room so nothing else moves.
struct Sizes {
  std::uint32_t text, rdata, data, rsrc;
};

Bytes build(bool patched, const Sizes& sizes, Sizes* measured) {
  StringTable strings = makeStrings(patched);
  std::uint32_t functions = kFunctionCount + (patched ? kHookedCount : 0);

  // First pass: the code's size does not depend on any address.
  Layout layout;
  std::vector<std::uint32_t> fnSize(functions);
  {
    CodeMaker sizer(layout, patched);
    for (std::uint32_t id = 0; id < functions; ++id) {
      ByteWriter scratch;
      sizer.function(scratch, id);
      fnSize[id] = static_cast<std::uint32_t>(scratch.size());
    }
  }
  std::uint32_t textUsed = 0;
  for (std::uint32_t s : fnSize) textUsed += s;
  std::uint32_t rdataUsed = 0;
  for (std::uint32_t id : strings.order)
    rdataUsed += static_cast<std::uint32_t>(strings.text[id].size() + 4) / 4 * 4;
  Bytes resources = makeResources(patched);

  if (measured) {
    *measured = {roundUp(textUsed + 0x4000), roundUp(rdataUsed + 0x2000), roundUp(kDataSize),
                 roundUp(static_cast<std::uint32_t>(resources.size()))};
  }
  const Sizes& use = measured ? *measured : sizes;
  if (textUsed > use.text || rdataUsed > use.rdata) std::abort();  // the room is too small
  layout.textSize = use.text;
  layout.rdataSize = use.rdata;
  layout.dataSize = use.data;
  layout.rsrcSize = use.rsrc;

  std::uint32_t at = kImageBase + kAlign;
  for (std::uint32_t id = 0; id < functions; ++id) layout.function.push_back(at), at += fnSize[id];
  layout.string.assign(strings.text.size(), 0);
  at = layout.rdataBase();
  for (std::uint32_t id : strings.order) {
    layout.string[id] = at;
    at += static_cast<std::uint32_t>(strings.text[id].size() + 4) / 4 * 4;
  }

  ByteWriter w;
  writeHeaders(w, layout, patched);
  CodeMaker code(layout, patched);
  for (std::uint32_t id = 0; id < functions; ++id) code.function(w, id);
  w.fill(kAlign + layout.textSize - w.size());
  for (std::uint32_t id : strings.order) {
    w.text(strings.text[id]);
    w.u8(0);
    w.align(4);
  }
  w.fill(layout.dataBase() - kImageBase - w.size());
  w.raw(makeData(layout, patched));
  w.fill(layout.rsrcBase() - kImageBase - w.size());
  w.raw(resources);
  w.fill(layout.rsrcBase() - kImageBase + layout.rsrcSize - w.size());
  return w.take();
}

}  // namespace

FilePair makeExecutable() {
  Sizes sizes{};
  FilePair file{"VH.EXE", build(false, sizes, &sizes), {}};
  file.translated = build(true, sizes, nullptr);
  return file;
}

}  // namespace vh::demogame
