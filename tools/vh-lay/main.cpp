// vh-lay BLANK PAYLOAD_DIR OUT: writes OUT, the blank patcher BLANK with every
// file of PAYLOAD_DIR laid in as "data/" + its relative path. Linux only.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "payload/laid_payload.h"

namespace fs = std::filesystem;

namespace {

vh::Result<vh::Bytes> readWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in.is_open()) return vh::Error{"cannot read " + path.string()};
  vh::Bytes bytes(static_cast<std::size_t>(in.tellg()));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    return vh::Error{"cannot read " + path.string()};
  }
  return bytes;
}

// Every regular file under `dir`, named "data/<relative path>".
vh::Result<std::vector<std::pair<std::string, vh::Bytes>>> readPayloadDir(const fs::path& dir) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return vh::Error{dir.string() + " is not a folder"};
  std::vector<std::pair<std::string, vh::Bytes>> files;
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    auto bytes = readWhole(it->path());
    if (!bytes) return bytes.error();
    files.emplace_back("data/" + it->path().lexically_relative(dir).generic_string(),
                       std::move(*bytes));
  }
  if (ec) return vh::Error{"cannot list " + dir.string() + ": " + ec.message()};
  return files;
}

// Writes through a temporary file and a rename, so that OUT is either the
// whole new patcher or what it was before; the result is executable.
vh::Status writeExecutable(const fs::path& out, vh::ByteView bytes) {
  const fs::path temp = out.string() + ".vhlay-tmp";
  {
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    if (!file.good()) return vh::Error{"cannot write " + temp.string()};
  }
  std::error_code ec;
  fs::permissions(temp, fs::perms(0755), ec);
  if (!ec) fs::rename(temp, out, ec);
  if (ec) {
    fs::remove(temp, ec);
    return vh::Error{"cannot write " + out.string()};
  }
  return {};
}

int run(int argc, char** argv) {
  if (argc != 4) {
    std::cout << "usage: vh-lay BLANK PAYLOAD_DIR OUT\n";
    return 2;
  }
  auto blank = readWhole(argv[1]);
  if (!blank) return std::cout << "vh-lay: " << blank.text() << "\n", 1;
  auto files = readPayloadDir(argv[2]);
  if (!files) return std::cout << "vh-lay: " << files.text() << "\n", 1;
  std::vector<vh::payload::StoreFile> views;
  for (const auto& [name, bytes] : *files) views.push_back({name, bytes});
  auto finished = vh::payload::layPayload(*blank, views);
  if (!finished) return std::cout << "vh-lay: " << argv[1] << ": " << finished.text() << "\n", 1;
  if (vh::Status written = writeExecutable(argv[3], *finished); !written) {
    return std::cout << "vh-lay: " << written.text() << "\n", 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return run(argc, argv); }
