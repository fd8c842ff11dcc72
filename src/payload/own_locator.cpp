// This executable's locator record: the magic and zeros in a blank patcher,
// filled in by the laying step of a finished one.
#include "payload/laid_format.h"
#include "payload/laid_payload.h"

namespace vh::payload {
namespace {

struct Record {
  std::uint8_t bytes[format::kRecordSize];
};

constexpr Record blankRecord() {
  Record record{};
  for (std::size_t i = 0; i < format::kMagicSize; ++i) {
    record.bytes[i] = static_cast<std::uint8_t>(~format::kInvertedMagic[i]);
  }
  return record;
}

// Volatile: the laying step rewrites these bytes in the file after linking,
// so the compiler must read them and never fold in the zeros written here.
alignas(16) const volatile Record kOwnRecord = blankRecord();

}  // namespace

Locator ownLocator() {
  std::array<std::uint8_t, format::kRecordSize> copy{};
  for (std::size_t i = 0; i < copy.size(); ++i) copy[i] = kOwnRecord.bytes[i];
  return parseLocator(copy).value_or(Locator{});
}

}  // namespace vh::payload
