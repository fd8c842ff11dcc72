// Unicode text rules used for names and answers.
#pragma once

#include <string_view>

namespace vh::text {

/// Whether two UTF-8 texts are equal under Unicode simple case folding. A byte
/// that is not part of valid UTF-8 equals only the same byte.
bool equalFold(std::string_view a, std::string_view b);

/// The simple case folding of one code point (itself when it has none).
char32_t simpleFold(char32_t c);

/// The text without Unicode white space at either end.
std::string_view trimSpace(std::string_view s);

}  // namespace vh::text
