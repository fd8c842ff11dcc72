#include "payload/earlier_files.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace vh::payload {
namespace {

using json = nlohmann::json;

void sortUnique(std::vector<EarlierFile>& files) {
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
}

bool isDigest(const std::string& text) {
  return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

}  // namespace

std::string encodeEarlierFiles(std::vector<EarlierFile> files) {
  sortUnique(files);
  std::string out = "[";
  for (std::size_t i = 0; i < files.size(); ++i) {
    out += i == 0 ? "\n" : ",\n";
    out += "  {\"path\": " + json(files[i].path).dump() + ", \"sha\": " + json(files[i].sha).dump() +
           "}";
  }
  out += files.empty() ? "]\n" : "\n]\n";
  return out;
}

Result<std::vector<EarlierFile>> decodeEarlierFiles(ByteView content) {
  const Error damaged{"record of earlier releases damaged"};
  const std::string_view text = asText(content);
  const json doc = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (!doc.is_array()) return damaged;
  std::vector<EarlierFile> files;
  for (const json& item : doc) {
    if (!item.is_object()) return damaged;
    auto path = item.find("path");
    auto sha = item.find("sha");
    if (path == item.end() || sha == item.end() || !path->is_string() || !sha->is_string()) {
      return damaged;
    }
    EarlierFile file{path->get<std::string>(), sha->get<std::string>()};
    if (file.path.empty() || !isDigest(file.sha)) return damaged;
    files.push_back(std::move(file));
  }
  sortUnique(files);
  return files;
}

}  // namespace vh::payload
