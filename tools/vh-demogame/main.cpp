// vh-demogame: writes a synthetic game in the shape and size of the release
// the patcher supports, as released and as the patch leaves it.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "demo_game.h"

namespace {

constexpr const char kUsage[] =
    R"(Usage: vh-demogame ORIGINAL_DIR TRANSLATED_DIR

Writes a made-up game (about 22 MB, the same bytes on every run) into
ORIGINAL_DIR as the original v2.10 release would look, and into
TRANSLATED_DIR as the same folder looks once patched: the files patched in
place replaced, and the three language files added beside SCRIPT/SCRIPT.DAT.
Folders are created as needed; files in them with the same names are
replaced.
)";

// Writes the files one by one and stops at the first failure, leaving those already written in
// place.
bool writeFolder(const std::filesystem::path& root,
                 const std::vector<vh::demogame::GameFile>& files) {
  for (const auto& file : files) {
    std::filesystem::path path = root / file.path;
    std::error_code ec;
    // The error code is not looked at here: if the folder is missing, the stream fails to open and
    // the test after close() reports it.
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.content.data()),
              static_cast<std::streamsize>(file.content.size()));
    out.close();
    // Tested after close(), because buffered bytes may be written out only then, and a full disk
    // might not show earlier.
    if (!out) {
      std::fprintf(stderr, "vh-demogame: cannot write %s\n", path.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc != 3) {
    std::fputs(kUsage, stderr);
    return 1;
  }
  vh::demogame::DemoGame game = vh::demogame::makeDemoGame();
  // The && stops at the first folder that fails, so the translated one is not started if the
  // original could not be written.
  return writeFolder(argv[1], game.original) && writeFolder(argv[2], game.translated) ? 0 : 1;
}
