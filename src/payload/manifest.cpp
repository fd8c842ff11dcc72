#include "payload/manifest.h"

#include <array>
#include <limits>
#include <nlohmann/json.hpp>

#include "text/text.h"

namespace vh {
namespace {

using json = nlohmann::json;

enum class Field { None, Target, Source, Patch, SrcSha, DstSha, DstSize };

Field fieldForKey(std::string_view key) {
  static constexpr std::array<std::pair<std::string_view, Field>, 6> kFields = {{
      {"target", Field::Target},
      {"source", Field::Source},
      {"patch", Field::Patch},
      {"srcSha", Field::SrcSha},
      {"dstSha", Field::DstSha},
      {"dstSize", Field::DstSize},
  }};
  for (const auto& [name, field] : kFields) {
    if (key == name) return field;
  }
  for (const auto& [name, field] : kFields) {
    if (text::equalFold(key, name)) return field;
  }
  return Field::None;
}

// Receives the parser's events in document order and builds the rows. Any
// value of the wrong shape stops the parse.
class ManifestReader : public nlohmann::json_sax<json> {
 public:
  std::vector<entry> rows;

  bool null() override {
    if (depth_ == 0) return true;  // a null manifest holds no rows
    if (depth_ == 1) {
      rows.emplace_back();
      return true;
    }
    return true;  // a null value leaves its field as it is
  }
  bool boolean(bool) override { return acceptScalar(); }
  bool number_integer(number_integer_t v) override { return acceptInteger(v); }
  bool number_unsigned(number_unsigned_t v) override {
    if (v > static_cast<number_unsigned_t>(std::numeric_limits<std::int64_t>::max())) {
      return acceptScalar();
    }
    return acceptInteger(static_cast<std::int64_t>(v));
  }
  bool number_float(number_float_t, const string_t&) override { return acceptScalar(); }
  bool string(string_t& val) override {
    if (depth_ != 2) return depth_ > 2;
    std::string* target = textField();
    if (target != nullptr) {
      *target = std::move(val);
      return true;
    }
    return field_ == Field::None;
  }
  bool binary(binary_t&) override { return false; }

  bool start_object(std::size_t) override {
    ++depth_;
    if (depth_ == 1) return false;  // the top level must be an array
    if (depth_ == 2) {
      rows.emplace_back();
      return true;
    }
    return depth_ > 3 || field_ == Field::None;
  }
  bool key(string_t& val) override {
    if (depth_ == 2) field_ = fieldForKey(val);
    return true;
  }
  bool end_object() override {
    --depth_;
    return true;
  }
  bool start_array(std::size_t) override {
    ++depth_;
    if (depth_ == 1) return true;
    if (depth_ == 2) return false;  // a row must be an object
    return depth_ > 3 || field_ == Field::None;
  }
  bool end_array() override {
    --depth_;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  // A value at row level (depth 2) belongs to the current key's field; values
  // nested deeper belong to an ignored key.
  std::string* textField() {
    entry& row = rows.back();
    switch (field_) {
      case Field::Target:
        return &row.Target;
      case Field::Source:
        return &row.Source;
      case Field::Patch:
        return &row.Patch;
      case Field::SrcSha:
        return &row.SrcSha;
      case Field::DstSha:
        return &row.DstSha;
      default:
        return nullptr;
    }
  }
  bool acceptScalar() {
    if (depth_ <= 1) return false;
    return depth_ > 2 || field_ == Field::None;
  }
  bool acceptInteger(std::int64_t v) {
    if (depth_ <= 1) return false;
    if (depth_ > 2) return true;
    if (field_ == Field::DstSize) {
      rows.back().DstSize = v;
      return true;
    }
    return field_ == Field::None;
  }

  int depth_ = 0;
  Field field_ = Field::None;
};

}  // namespace

Result<std::vector<entry>> decodeManifest(ByteView content) {
  const Error damaged{"manifest damaged"};
  std::string_view text = asText(content);
  // The parser would skip a byte-order mark; the manifest must not have one.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") return damaged;
  ManifestReader reader;
  bool ok = false;
  try {
    ok = json::sax_parse(text.begin(), text.end(), &reader, json::input_format_t::json, true);
  } catch (const std::exception&) {
    ok = false;
  }
  if (!ok) return damaged;
  return std::move(reader.rows);
}

}  // namespace vh
