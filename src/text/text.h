// Unicode text rules used for names and answers.
#pragma once

#include <string>
#include <string_view>

namespace vh::text {

/// Whether two UTF-8 texts are equal under Unicode simple case folding. A byte
/// that is not part of valid UTF-8 equals only the same byte.
bool equalFold(std::string_view a, std::string_view b);

/// The key under which names are one name: every code point replaced by its
/// simple case folding, bytes that are not part of valid UTF-8 kept as they
/// are. Two texts have one key exactly when equalFold says they are equal.
std::string foldKey(std::string_view s);

/// Whether `s` is well-formed UTF-8 (no overlong forms, surrogates or code
/// points beyond U+10FFFF).
bool isValidUtf8(std::string_view s);

/// The simple case folding of one code point (itself when it has none).
char32_t simpleFold(char32_t c);

/// The text without Unicode white space at either end.
std::string_view trimSpace(std::string_view s);

}  // namespace vh::text
