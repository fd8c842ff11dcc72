// The sample payload in memory, as the embedded store of a patcher holds it.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "payload/store.h"
#include "tree.h"

namespace vh::test {

class SamplePayload {
 public:
  /// The sample's payload, with the files of `more` (by payload name) added.
  explicit SamplePayload(const std::map<std::string, std::string>& more = {}) {
    for (const auto& [name, content] : readTree(sampleDir() / "payload")) {
      contents_.emplace("data/" + name, content);
    }
    for (const auto& [name, content] : more) contents_.emplace("data/" + name, content);
    std::vector<payload::StoreFile> files;
    for (const auto& [name, content] : contents_) files.push_back({name, asBytes(content)});
    store_.emplace(std::move(files));
  }
  const payload::Store& store() const { return *store_; }

 private:
  std::map<std::string, std::string> contents_;
  std::optional<payload::Store> store_;
};

}  // namespace vh::test
