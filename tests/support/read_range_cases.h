// The byte ranges that a file system's readRange is checked with, shared by
// the tests of both back-ends.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/bytes.h"
#include "support/result.h"

namespace vh::test {

/// Makes the files "big" and "empty" with `put(name, content)`, then reads
/// ranges of them with `read(name, offset, size)` (a Result<Bytes>): inside
/// the file, across its end, past its end and beyond 32 bits of offset.
template <class Put, class Read>
void expectReadRangeCases(Put put, Read read) {
  std::string big(300001, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 251);
  put("big", big);
  put("empty", "");
  struct Case {
    const char* name;
    std::uint64_t offset;
    std::size_t size;
    std::string expected;
  };
  const Case cases[] = {
      {"big", 0, big.size(), big},
      {"big", 4095, 70000, big.substr(4095, 70000)},
      {"big", 299990, 100, big.substr(299990)},  // the end comes first
      {"big", big.size(), 10, ""},
      {"big", std::uint64_t{1} << 40, 10, ""},
      {"big", 17, 0, ""},
      {"empty", 0, 10, ""},
  };
  for (const Case& c : cases) {
    const Result<Bytes> data = read(c.name, c.offset, c.size);
    ASSERT_TRUE(data.ok()) << data.text();
    EXPECT_TRUE(asText(*data) == c.expected) << c.name << " from " << c.offset << ", " << c.size;
  }
}

}  // namespace vh::test
