/*
 * Builds a three-language vocabulary from one fixed seed and turns random word numbers into text.
 * The constructor fills three parallel word lists, the running word weights and the shared names,
 * and nothing changes them afterwards. sentence() draws only numbers and an end mark, so one
 * sentence can be spelled in each language; spell() then looks those numbers up in the list for
 * the language asked for. The common words must go in first, because zipf() and rareWord() both
 * depend on a word's position in the list.
 */
#include "lexicon.h"

#include <algorithm>
#include <array>
#include <set>
#include <string_view>

namespace vh::demogame {
namespace {

// Counts the common words too: made-up words fill each list from kCommonCount up to this size, so
// it must stay above kCommonCount and no higher than kFirstName.
constexpr std::uint32_t kWordCount = 2400;
constexpr std::uint32_t kNameCount = 90;
// Word numbers at and above this are names.
constexpr std::uint32_t kFirstName = 1u << 20;

// The commonest words, with their Portuguese and Spanish counterparts, so
// that the texts look like language and their lengths differ as real
// translations do.
struct Common {
  const char* en;
  const char* pt;
  const char* es;
};
constexpr Common kCommon[] = {
    {"the", "o", "el"},
    {"of", "de", "de"},
    {"and", "e", "y"},
    {"to", "para", "a"},
    {"a", "um", "un"},
    {"in", "em", "en"},
    {"you", "voc\xea", "t\xfa"},
    {"is", "\xe9", "es"},
    {"that", "que", "que"},
    {"it", "isso", "eso"},
    {"we", "n\xf3s", "nosotros"},
    {"not", "n\xe3o", "no"},
    {"with", "com", "con"},
    {"for", "por", "por"},
    {"this", "este", "este"},
    {"have", "tem", "tiene"},
    {"my", "meu", "mi"},
    {"your", "seu", "tu"},
    {"will", "vai", "va"},
    {"must", "deve", "debe"},
    {"from", "de", "desde"},
    {"all", "todos", "todos"},
    {"there", "l\xe1", "all\xed"},
    {"they", "eles", "ellos"},
    {"king", "rei", "rey"},
    {"sword", "espada", "espada"},
    {"gold", "ouro", "oro"},
    {"castle", "castelo", "castillo"},
    {"north", "norte", "norte"},
    {"road", "estrada", "camino"},
    {"night", "noite", "noche"},
    {"friend", "amigo", "amigo"},
    {"enemy", "inimigo", "enemigo"},
    {"door", "porta", "puerta"},
    {"key", "chave", "llave"},
    {"gate", "port\xe3o", "portal"},
    {"tower", "torre", "torre"},
    {"river", "rio", "r\xedo"},
    {"village", "aldeia", "aldea"},
    {"magic", "magia", "magia"},
    {"spell", "feiti\xe7o", "hechizo"},
    {"quest", "miss\xe3o", "misi\xf3n"},
};
constexpr std::uint32_t kCommonCount = sizeof kCommon / sizeof kCommon[0];

constexpr std::array<std::string_view, 20> kEnOnset = {"b",  "c",  "d",  "f",  "g",  "h", "l",
                                                       "m",  "n",  "p",  "r",  "s",  "t", "w",
                                                       "th", "st", "br", "gr", "sh", "k"};
constexpr std::array<std::string_view, 9> kEnVowel = {"a",  "e",  "i",  "o", "u",
                                                      "ea", "ou", "ai", "y"};
constexpr std::array<std::string_view, 10> kEnCoda = {"",  "",   "n",  "r",  "s",
                                                      "t", "ll", "nd", "st", "ck"};

constexpr std::array<std::string_view, 18> kPtOnset = {
    "b", "c", "d", "f", "g", "l", "m", "n", "p", "r", "s", "t", "v", "ch", "lh", "nh", "br", "tr"};
constexpr std::array<std::string_view, 10> kPtVowel = {"a",    "e",    "i",    "o",    "u",
                                                       "\xe3", "\xe9", "\xea", "\xf3", "ei"};
constexpr std::array<std::string_view, 8> kPtEnd = {"o",         "a",  "os", "as",
                                                    "\xe7\xe3o", "ar", "em", "ente"};

constexpr std::array<std::string_view, 18> kEsOnset = {"b", "c",  "d",  "f",    "g",  "l",
                                                       "m", "n",  "p",  "r",    "s",  "t",
                                                       "v", "ch", "ll", "\xf1", "br", "tr"};
constexpr std::array<std::string_view, 9> kEsVowel = {"a",    "e",    "i",    "o", "u",
                                                      "\xe1", "\xe9", "\xed", "ue"};
constexpr std::array<std::string_view, 8> kEsEnd = {"o",       "a",  "os", "as",
                                                    "ci\xf3n", "ar", "er", "mente"};

template <std::size_t N>
std::string_view pick(Rng& rng, const std::array<std::string_view, N>& list) {
  return list[rng.below(static_cast<std::uint32_t>(N))];
}

// Joins an onset and a vowel per syllable; the last syllable adds a coda in English and takes an
// ending in place of its vowel in the other two. Two Portuguese syllables might give ch + a, then
// l + ente: "chalente".
std::string makeWord(Rng& rng, Lang lang) {
  std::string w;
  // Romance words run longer than English ones.
  std::uint32_t syllables = lang == Lang::English ? rng.between(1, 3) : rng.between(2, 3);
  for (std::uint32_t i = 0; i < syllables; ++i) {
    switch (lang) {
      case Lang::English:
        w += pick(rng, kEnOnset);
        w += pick(rng, kEnVowel);
        if (i + 1 == syllables) w += pick(rng, kEnCoda);
        break;
      case Lang::Portuguese:
        w += pick(rng, kPtOnset);
        w += i + 1 == syllables ? pick(rng, kPtEnd) : pick(rng, kPtVowel);
        break;
      case Lang::Spanish:
        w += pick(rng, kEsOnset);
        w += i + 1 == syllables ? pick(rng, kEsEnd) : pick(rng, kEsVowel);
        break;
    }
  }
  return w;
}

}  // namespace

Lexicon::Lexicon() {
  Rng rng(0x5645'4c45'5849'434fULL);
  // Pushing each row to all three lists keeps one number for one meaning: number 25 is sword,
  // espada, espada.
  for (const Common& c : kCommon) {
    words_[0].emplace_back(c.en);
    words_[1].emplace_back(c.pt);
    words_[2].emplace_back(c.es);
  }
  // Each language gets distinct made-up words, so a text keeps its meaning
  // when spelled back word by word.
  for (int lang = 0; lang < 3; ++lang) {
    // Starting from the common words keeps a made-up word from matching one of them. Common
    // spellings may repeat among themselves, as Portuguese "de" does for both "of" and "from".
    std::set<std::string> used(words_[lang].begin(), words_[lang].end());
    while (words_[lang].size() < kWordCount) {
      std::string w = makeWord(rng, static_cast<Lang>(lang));
      if (used.insert(w).second) words_[lang].push_back(w);
    }
  }
  // Zipf's law: the k-th commonest word comes up about 1/k as often as the
  // commonest, in whole numbers so that every platform draws the same.
  std::uint64_t total = 0;
  for (std::uint32_t k = 0; k < kWordCount; ++k) {
    // The weights run 1000000000, 500000000, 333333333 and so on, so the sums start 1000000000,
    // 1500000000, 1833333333. The 42 common words hold a little over half of the total.
    total += 1'000'000'000ULL / (k + 1);
    cumulative_.push_back(total);
  }
  std::set<std::string> usedNames;
  while (names_.size() < kNameCount) {
    std::string n = makeWord(rng, Lang::English) + makeWord(rng, Lang::English);
    n[0] = static_cast<char>(n[0] - 'a' + 'A');
    if (usedNames.insert(n).second) names_.push_back(n);
  }
}

Sentence Lexicon::sentence(Rng& rng, std::uint32_t minWords, std::uint32_t maxWords) const {
  Sentence s;
  std::uint32_t n = rng.between(minWords, maxWords);
  for (std::uint32_t i = 0; i < n; ++i) {
    std::uint32_t roll = rng.below(100);
    if (roll < 6) {
      s.words.push_back(kFirstName + rng.skewed(kNameCount));
    } else {
      s.words.push_back(zipf(rng));
    }
  }
  static constexpr char kEnds[] = {'.', '.', '.', '!', '?'};
  s.end = kEnds[rng.below(sizeof kEnds)];
  return s;
}

std::uint32_t Lexicon::rareWord(Rng& rng) const {
  return kCommonCount + rng.skewed(kWordCount - kCommonCount);
}

std::uint32_t Lexicon::zipf(Rng& rng) const {
  std::uint64_t roll = rng.next() % cumulative_.back();
  // Finds the first running sum greater than the roll. A roll of 999999999 gives word 0 and
  // 1000000000 gives word 1; the modulo keeps the roll below the last sum, so there is a match for
  // every roll.
  auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), roll);
  return static_cast<std::uint32_t>(it - cumulative_.begin());
}

const std::string& Lexicon::word(std::uint32_t id, Lang lang) const {
  // Neither lookup checks its range, so an id must be a word number below kWordCount, or
  // kFirstName plus an index below the name count.
  if (id >= kFirstName) return names_[id - kFirstName];
  return words_[static_cast<int>(lang)][id];
}

const std::string& Lexicon::name(std::uint32_t index) const { return names_[index]; }

std::string Lexicon::spell(const Sentence& s, Lang lang) const {
  std::string out;
  for (std::uint32_t id : s.words) {
    if (!out.empty()) out += ' ';
    out += word(id, lang);
  }
  // Only ASCII letters are raised: a name has its capital already, and an accented first byte such
  // as 0xE9 stays as it is.
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z')
    out[0] = static_cast<char>(out[0] - 'a' + 'A');
  // The opening marks go on after the capitalising step, which looks at out[0] and would otherwise
  // see the mark instead of the letter.
  if (s.end == '?' && lang == Lang::Spanish) out = "\xbf" + out;
  if (s.end == '!' && lang == Lang::Spanish) out = "\xa1" + out;
  out += s.end;
  return out;
}

const Lexicon& lexicon() {
  // Built on the first call and then shared, so references from word() and name() stay valid until
  // static objects are destroyed at exit.
  static const Lexicon instance;
  return instance;
}

}  // namespace vh::demogame
