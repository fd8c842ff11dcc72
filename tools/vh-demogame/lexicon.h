// The demo game's languages: a vocabulary of made-up words with one spelling
// per language, and sentences built from it. Texts are in the game's 8-bit
// code page (ISO-8859-1), so accented letters are single bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rng.h"

namespace vh::demogame {

/// The game's languages; English is the one it was released in.
enum class Lang { English, Portuguese, Spanish };

/// A sentence as word numbers, spelled in any language by a Lexicon.
struct Sentence {
  std::vector<std::uint32_t> words;
  char end = '.';  ///< closing punctuation
};

/// Words with an English, a Portuguese and a Spanish spelling each. Names
/// are spelled the same in every language.
class Lexicon {
 public:
  /// Builds the whole vocabulary from a fixed seed.
  Lexicon();

  /// A random sentence of `minWords` to `maxWords` words; common words come
  /// up far more often than rare ones, as in real text.
  Sentence sentence(Rng& rng, std::uint32_t minWords, std::uint32_t maxWords) const;

  /// The sentence in `lang`, capitalised and punctuated.
  std::string spell(const Sentence& s, Lang lang) const;

  /// A made-up word (not one of the commonest), rarer ones less often.
  std::uint32_t rareWord(Rng& rng) const;

  /// One word in `lang`.
  const std::string& word(std::uint32_t id, Lang lang) const;

  /// A name (spelled the same in every language).
  const std::string& name(std::uint32_t index) const;

  /// How many names there are.
  std::uint32_t nameCount() const { return static_cast<std::uint32_t>(names_.size()); }

 private:
  // A word number drawn by Zipf's law.
  std::uint32_t zipf(Rng& rng) const;

  std::vector<std::string> words_[3];
  std::vector<std::uint64_t> cumulative_;  // running sums of the word weights
  std::vector<std::string> names_;
};

/// The one shared vocabulary.
const Lexicon& lexicon();

}  // namespace vh::demogame
