// vh-game-release DIR: writes a large release of game-like data for
// bench/run/large-release.sh --game: DIR/original and DIR/translated, each
// with a small VH.EXE, a ~27 MB archive DATA/WORLD.DAT and a small
// TEXT/MENU.TXT, and DIR/release.txt with the two rows.
//
// The archive is a table of records followed by the records: per scene a
// picture (8-bit pixels with a palette), a few dialogue texts, and now and
// then a sound or a number table. The translation rewrites every dialogue
// text in other, longer words, draws one picture in four anew and letters
// one in three of the others, so every record after the first text moves and the table changes
// throughout, while most bytes stay as they were. Everything comes from a
// fixed seed: the same files every time.
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bspatch/bench_data.h"

namespace {

using vh::Bytes;

constexpr std::size_t kArchiveSize = 27u << 20;

enum class Kind : std::uint32_t { kPicture = 1, kText = 2, kSound = 3, kTable = 4 };

struct Record {
  Kind kind;
  Bytes original;
  Bytes translated;
};

void putU32(Bytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Words made of a language's syllables, so that the two languages share no
// words; the second language's words are longer.
std::vector<std::string> vocabulary(std::mt19937& rng, const std::vector<std::string>& syllables,
                                    int count, int minSyllables) {
  std::vector<std::string> words;
  for (int i = 0; i < count; ++i) {
    std::string word;
    const int n = minSyllables + static_cast<int>(rng() % 3);
    for (int k = 0; k < n; ++k) word += syllables[rng() % syllables.size()];
    words.push_back(word);
  }
  return words;
}

// One dialogue record in both languages: the same sentence shapes, with
// each word drawn by a Zipf-like rank from the language's vocabulary.
void dialogue(std::mt19937& rng, const std::vector<std::string>& first,
              const std::vector<std::string>& second, Record& record) {
  const int sentences = 8 + static_cast<int>(rng() % 40);
  std::string a, b;
  for (int s = 0; s < sentences; ++s) {
    const int words = 4 + static_cast<int>(rng() % 14);
    for (int w = 0; w < words; ++w) {
      const double u = std::uniform_real_distribution<double>(0, 1)(rng);
      const auto rank = static_cast<std::size_t>(u * u * static_cast<double>(first.size()));
      std::string wa = first[rank], wb = second[rank];
      if (w == 0) {
        wa[0] = static_cast<char>(wa[0] - 32);
        wb[0] = static_cast<char>(wb[0] - 32);
      }
      a += wa;
      b += wb;
      const char* sep = w + 1 == words ? (rng() % 4 == 0 ? "?\n" : ".\n") : " ";
      a += sep;
      b += sep;
    }
  }
  record.original.assign(a.begin(), a.end());
  record.translated.assign(b.begin(), b.end());
}

// An indexed-colour picture: a palette, a gradient, a few filled shapes and
// a little dither noise, as drawn art compresses.
Bytes picture(std::mt19937& rng, std::uint32_t& width, std::uint32_t& height) {
  width = 96 + rng() % 224;
  height = 96 + rng() % 224;
  Bytes out;
  putU32(out, width);
  putU32(out, height);
  for (int i = 0; i < 768; ++i) out.push_back(static_cast<std::uint8_t>(rng()));
  const std::uint32_t base = rng() % 200;
  const int dx = static_cast<int>(rng() % 5), dy = static_cast<int>(rng() % 5);
  const std::size_t pixels = out.size();
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint32_t v = base + (x * dx + y * dy) / 16;
      if (rng() % 3 == 0) v += rng() % 7;
      out.push_back(static_cast<std::uint8_t>(v));
    }
  }
  for (int shape = static_cast<int>(rng() % 12); shape > 0; --shape) {
    const std::uint32_t x0 = rng() % width, y0 = rng() % height;
    const std::uint32_t w = 1 + rng() % (width - x0), h = 1 + rng() % (height - y0);
    const auto colour = static_cast<std::uint8_t>(rng());
    for (std::uint32_t y = y0; y < y0 + h; ++y) {
      for (std::uint32_t x = x0; x < x0 + w; ++x) {
        out[pixels + y * width + x] = static_cast<std::uint8_t>(colour + (rng() % 16 == 0));
      }
    }
  }
  return out;
}

// Lettering drawn across a picture's lower part, as in a title or a sign.
void letter(std::mt19937& rng, Bytes& pixels, std::uint32_t width, std::uint32_t height) {
  const std::size_t start = 8 + 768;
  const std::uint32_t top = height / 2 + rng() % (height / 4);
  const auto ink = static_cast<std::uint8_t>(rng());
  for (std::uint32_t y = top; y < top + height / 8 && y < height; ++y) {
    for (std::uint32_t x = 4; x + 4 < width; ++x) {
      if (rng() % 3 == 0) pixels[start + y * width + x] = ink;
    }
  }
}

// Sampled sound: two tones under an envelope, with noise.
Bytes sound(std::mt19937& rng) {
  const std::size_t n = 20000 + rng() % 80000;
  const double f1 = 0.01 + 0.05 * (rng() % 100) / 100.0, f2 = f1 * 1.5;
  Bytes out;
  for (std::size_t i = 0; i < n; ++i) {
    const double envelope = 1.0 - static_cast<double>(i) / static_cast<double>(n);
    const double s = envelope * (60 * __builtin_sin(f1 * static_cast<double>(i)) +
                                 30 * __builtin_sin(f2 * static_cast<double>(i)));
    out.push_back(
        static_cast<std::uint8_t>(128 + static_cast<int>(s) + static_cast<int>(rng() % 5)));
  }
  return out;
}

// A number table: rows of little-endian 16-bit values that change slowly.
Bytes table(std::mt19937& rng) {
  const std::size_t rows = 200 + rng() % 1800, columns = 4 + rng() % 8;
  Bytes out;
  std::vector<std::uint32_t> value(columns);
  for (std::size_t r = 0; r < rows; ++r) {
    for (std::size_t c = 0; c < columns; ++c) {
      value[c] += rng() % 7;
      out.push_back(static_cast<std::uint8_t>(value[c]));
      out.push_back(static_cast<std::uint8_t>(value[c] >> 8));
    }
  }
  return out;
}

// The archive: "VHWORLD1", the record count, per record its kind, offset
// and size, then each record behind a header that repeats its number and
// offset.
Bytes archive(const std::vector<Record>& records, bool translated) {
  const auto count = static_cast<std::uint32_t>(records.size());
  std::uint32_t offset = 12 + 12 * count;
  Bytes head = {'V', 'H', 'W', 'O', 'R', 'L', 'D', '1'};
  putU32(head, count);
  Bytes body;
  for (std::uint32_t i = 0; i < count; ++i) {
    const Bytes& data = translated ? records[i].translated : records[i].original;
    putU32(head, static_cast<std::uint32_t>(records[i].kind));
    putU32(head, offset);
    putU32(head, static_cast<std::uint32_t>(data.size() + 8));
    putU32(body, i);
    putU32(body, offset);
    body.insert(body.end(), data.begin(), data.end());
    offset += static_cast<std::uint32_t>(data.size() + 8);
  }
  head.insert(head.end(), body.begin(), body.end());
  return head;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vh-game-release DIR\n");
    return 1;
  }
  const std::string dir = argv[1];
  std::mt19937 rng(17);
  const auto first =
      vocabulary(rng, {"ka", "ro", "mi", "ta", "ne", "sa", "lo", "ve", "du"}, 6000, 2);
  const auto second =
      vocabulary(rng, {"bra", "que", "ções", "nho", "vel", "ment", "ado", "lhe", "zi"}, 6000, 2);

  std::vector<Record> records;
  std::size_t size = 0;
  int scene = 0;
  while (size < kArchiveSize) {
    Record pic{Kind::kPicture, {}, {}};
    std::uint32_t width = 0, height = 0;
    pic.original = picture(rng, width, height);
    pic.translated = pic.original;
    if (scene % 4 == 0) {
      pic.translated = picture(rng, width, height);
    } else if (scene % 3 == 0) {
      letter(rng, pic.translated, width, height);
    }
    ++scene;
    size += pic.original.size();
    records.push_back(std::move(pic));
    for (int t = 2 + static_cast<int>(rng() % 8); t > 0; --t) {
      Record text{Kind::kText, {}, {}};
      dialogue(rng, first, second, text);
      size += text.original.size();
      records.push_back(std::move(text));
    }
    if (rng() % 4 == 0) {
      Bytes data = sound(rng);
      size += data.size();
      records.push_back({Kind::kSound, data, data});
    }
    if (rng() % 4 == 0) {
      Bytes data = table(rng);
      size += data.size();
      records.push_back({Kind::kTable, data, data});
    }
  }

  Record menu{Kind::kText, {}, {}};
  dialogue(rng, first, second, menu);
  const Bytes exe = vh::bench::ordinaryData(64u << 10, 5);
  const std::string rows = "DATA/WORLD.DAT\nTEXT/MENU.TXT\n";
  bool ok = true;
  for (bool translated : {false, true}) {
    const std::string game = dir + (translated ? "/translated" : "/original");
    ok =
        ok && vh::bench::writeFile(game + "/VH.EXE", exe) &&
        vh::bench::writeFile(game + "/DATA/WORLD.DAT", archive(records, translated)) &&
        vh::bench::writeFile(game + "/TEXT/MENU.TXT", translated ? menu.translated : menu.original);
  }
  if (!ok || !vh::bench::writeFile(dir + "/release.txt", vh::Bytes(rows.begin(), rows.end()))) {
    std::fprintf(stderr, "vh-game-release: cannot write into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
