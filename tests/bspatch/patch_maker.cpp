/*
 * Builds patches in memory from the inside out. Integers become 8-byte fields, which are strung
 * together into control records or used as header fields. patchOf measures the blocks it is given
 * and passes the lengths to patchWithHeader, which writes fields and body unchecked, so a test can
 * also make headers that disagree with the body.
 */
#include "patch_maker.h"

#include <cstring>

namespace vh::test {

Bytes encodeInt(std::int64_t value) {
  // Negating as unsigned is defined even for the smallest value. -5 gives magnitude 5 and the
  // bytes 05 00 00 00 00 00 00 80.
  std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  Bytes out(8);
  for (int i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(magnitude >> (8 * i));
  if (value < 0) out[7] |= 0x80;
  return out;
}

Bytes records(std::initializer_list<std::initializer_list<std::int64_t>> rows) {
  Bytes out;
  for (const auto& row : rows) {
    for (std::int64_t v : row) {
      Bytes field = encodeInt(v);
      out.insert(out.end(), field.begin(), field.end());
    }
  }
  return out;
}

Bytes patchOf(std::int64_t newSize, ByteView ctrl, ByteView diff, ByteView extra) {
  Bytes body(ctrl.begin(), ctrl.end());
  body.insert(body.end(), diff.begin(), diff.end());
  body.insert(body.end(), extra.begin(), extra.end());
  return patchWithHeader(encodeInt(static_cast<std::int64_t>(ctrl.size())),
                         encodeInt(static_cast<std::int64_t>(diff.size())), encodeInt(newSize),
                         body);
}

Bytes patchWithHeader(ByteView ctrlLen, ByteView diffLen, ByteView newSize, ByteView body) {
  Bytes out = {'B', 'S', 'D', 'I', 'F', 'F', '4', '0'};
  for (ByteView field : {ctrlLen, diffLen, newSize})
    out.insert(out.end(), field.begin(), field.end());
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

}  // namespace vh::test
