// vh-release run from its kit as a release maker runs it: a whole release of
// the sample game, rehearsed and reproducible; every refusal with its line,
// status 1 and nothing left behind; and the draft of `vh-release init`. The
// kit's vh-release.exe, run under Wine as a Windows program, makes the same
// release byte for byte and refuses with the same lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "payload/digest.h"
#include "payload/earlier_files.h"
#include "payload/manifest.h"
#include "process.h"
#include "refusal.h"
#include "release/release_file.h"
#include "row_progress_lines.h"
#include "support/bytes.h"
#include "tree.h"

namespace vh {
namespace {

namespace fs = std::filesystem;

const fs::path kKit = VH_RELEASE_KIT;

// The sample's rows, in the order of its manifest.
constexpr const char kSampleRows[] =
    "VH.EXE\nDATA/FONTS.DAT\nDATA/PANELS.DAT\nDATA/SHAPES.DAT\nDATA/TABLES.DAT\n"
    "DATA/SOUNDS.DAT\nDATA/MAPS.DAT\nSCRIPT/SCRIPT.IDX\n"
    "SCRIPT/EnSCRIPT.DAT <- SCRIPT/SCRIPT.DAT\nSCRIPT/PtSCRIPT.DAT <- SCRIPT/SCRIPT.DAT\n"
    "SCRIPT/SpSCRIPT.DAT <- SCRIPT/SCRIPT.DAT\nSAVE/NEWGAME.SAV\n";

// How a test runs the release tool of a kit: the Linux program itself, or
// vh-release.exe under Wine, told every path as a Windows user types it.
struct Tool {
  std::string program;              // its file name in the kit
  std::vector<std::string> runner;  // what runs it, before its path
  bool windows = false;

  std::vector<std::string> command(const fs::path& kit) const {
    std::vector<std::string> argv = runner;
    argv.push_back((kit / program).string());
    return argv;
  }

  // Wine shows the root of the Linux file system as drive Z:.
  std::string path(const fs::path& p) const {
    if (!windows) return p.string();
    std::string text = "Z:" + p.string();
    std::replace(text.begin(), text.end(), '/', '\\');
    return text;
  }

  // What the program's messages look like in the table's spelling: "@" for
  // the test's folder followed by a "/"-separated path.
  std::string refusal(std::string error, const fs::path& root) const {
    if (!windows) return test::refusalLine(error, root);
    for (std::size_t at = 0; (at = error.find('@', at)) != std::string::npos;) {
      const std::size_t end = error.find_first_of(" :\",", at);
      std::string p = path(root) + error.substr(at + 1, end - std::min(end, at + 1));
      std::replace(p.begin(), p.end(), '/', '\\');
      error.replace(at, end == std::string::npos ? std::string::npos : end - at, p);
      at += p.size();
    }
    return "vh-release: " + error + "\n";
  }
};

const Tool kLinuxTool{"vh-release", {}};
const Tool kWindowsTool{"vh-release.exe",
                        {"/bin/sh", VHPATCH_SOURCE_DIR "/scripts/wine-run.sh", "--prefix",
                         VHPATCH_SOURCE_DIR "/build/wine-prefix"},
                        true};

// The kit's tool run with `args`.
test::ProcessResult runTool(const Tool& tool, const std::vector<std::string>& args) {
  test::ProcessSpec job;
  job.argv = tool.command(kKit);
  job.argv.insert(job.argv.end(), args.begin(), args.end());
  return test::runProcess(job);
}

// Standard error holds the one line `line` (with its line feed), which ends
// with the system's message when one is given: `systemMessage` on Linux, the
// system's own words on Windows.
void expectLineWithSystemMessage(const Tool& tool, const std::string& err, const std::string& line,
                                 const std::string& systemMessage) {
  if (!tool.windows || systemMessage.empty()) {
    EXPECT_EQ(err, line.substr(0, line.size() - 1) + systemMessage + "\n");
    return;
  }
  EXPECT_EQ(err.substr(0, line.size() - 1), line.substr(0, line.size() - 1));
  EXPECT_GT(err.size(), line.size());
  EXPECT_EQ(err.find('\n'), err.size() - 1);
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The progress line each row of a release in `out` must have: the translated
// target's size and its patch's, as the release's manifest names it.
std::vector<test::RowSizes> rowSizes(const fs::path& translated, const fs::path& out) {
  auto rows = decodeManifest(asBytes(test::readFileText(out / "payload/manifest.json")));
  EXPECT_TRUE(rows.ok()) << rows.text();
  std::vector<test::RowSizes> sizes;
  for (const entry& e : rows ? *rows : std::vector<entry>{}) {
    sizes.push_back({e.Target, static_cast<std::size_t>(fs::file_size(translated / e.Target)),
                     static_cast<std::size_t>(fs::file_size(out / "payload" / e.Patch))});
  }
  return sizes;
}

// The sample game, its release file and documents, a kit and a scratch
// folder for the rehearsal, all in one temporary folder.
class SampleRelease {
 public:
  SampleRelease() {
    test::copyTree(test::sampleDir() / "original", root() / "orig");
    test::copyTree(test::sampleDir() / "patched", root() / "trans");
    for (const char* doc :
         {"LANGUAGE.TXT", "README.txt", "HOW_TO_CREATE_A_NEW_LANGUAGE.txt", "MANUAL.txt"}) {
      fs::create_directories(root() / "docs");
      fs::copy_file(test::sampleDir() / "payload" / doc, root() / "docs" / doc);
    }
    test::writeFileText(root() / "release.txt", kSampleRows);
    fs::create_directories(scratch());
  }

  const fs::path& root() const { return dir_.path(); }
  fs::path out() const { return root() / "out"; }
  // TMPDIR of the Linux tool's runs, so that the test sees what a run leaves
  // there. (Wine keeps its own files in TMPDIR; the Windows tool uses the
  // Wine prefix's temporary folder.)
  fs::path scratch() const { return tmp_.path(); }
  fs::path kit = kKit;
  const Tool* tool = &kLinuxTool;
  std::map<std::string, std::optional<std::string>> env;  // for the runs

  test::ProcessResult run(std::vector<std::string> extra = {}, fs::path outDir = {}) {
    test::ProcessSpec job;
    job.argv = tool->command(kit);
    for (const std::string& arg :
         {std::string("--original"), tool->path(root() / "orig"), std::string("--translated"),
          tool->path(root() / "trans"), std::string("--rows"), tool->path(root() / "release.txt"),
          std::string("--docs"), tool->path(root() / "docs"), std::string("--out"),
          tool->path(outDir.empty() ? out() : outDir)}) {
      job.argv.push_back(arg);
    }
    job.argv.insert(job.argv.end(), extra.begin(), extra.end());
    job.env = env;
    if (!tool->windows) job.env["TMPDIR"] = scratch().string();
    return test::runProcess(job);
  }

  // A copy of the kit that a case may spoil.
  void useOwnKit() {
    kit = root() / "kit";
    test::copyTree(kKit, kit);
    fs::permissions(kit / "vh-release", fs::perms(0755));
  }

 private:
  test::TempDir dir_;
  test::TempDir tmp_;
};

// `vh-release payload` with the release's inputs and `extra` arguments
// makes the payload/ folder of the release `tree`, byte for byte.
void expectPayloadCommandMakesTheSame(const SampleRelease& release, const test::Tree& tree,
                                      const std::vector<std::string>& extra = {}) {
  const fs::path root = release.root();
  const fs::path payloadDir = root / "payload-only";
  test::ProcessSpec job;
  job.argv = {(kKit / "vh-release").string(),
              "payload",
              "--original",
              (root / "orig").string(),
              "--translated",
              (root / "trans").string(),
              "--rows",
              (root / "release.txt").string(),
              "--docs",
              (root / "docs").string(),
              "--out",
              payloadDir.string()};
  job.argv.insert(job.argv.end(), extra.begin(), extra.end());
  auto made = test::runProcess(job);
  ASSERT_EQ(made.status, 0) << made.err;
  test::Tree payload;
  for (const auto& [name, content] : tree) {
    if (name.rfind("payload/", 0) == 0 && name != "payload/") payload[name.substr(8)] = content;
  }
  EXPECT_EQ(payload, test::readTree(payloadDir));
}

bool haveWindowsBlank() { return fs::exists(kKit / "blank/VH-Multilingual-Patch.exe"); }
bool haveWindowsTool() { return fs::exists(kKit / "vh-release.exe"); }

TEST(ReleaseTool, MakesARehearsedReproducibleRelease) {
  if (!haveWindowsBlank()) GTEST_SKIP() << "no Windows build beside this one";
  SampleRelease release;
  auto result = release.run();
  ASSERT_EQ(result.status, 0) << result.err << result.out;
  EXPECT_EQ(result.err, "");
  const std::string out = release.out().string();
  EXPECT_EQ(test::afterRowProgress(result.out, rowSizes(release.root() / "trans", release.out())),
            (std::vector<std::string>{
                "payload made: 17 files for 12 rows",
                "payload laid into VH-Multilingual-Patch.exe and VH-Multilingual-Patch",
                "rehearsal: copying the original game into " + out + ".rehearsal",
                "rehearsal (Linux): patched: \"Done. The game is patched.\", and all 12 targets "
                "equal the translated game's files",
                "rehearsal (Linux): second run: \"This game is already patched.\"",
                "rehearsal (Linux): answered R: \"Done. Your original game is back.\", and the "
                "folder equals the original game byte for byte",
                "release written to " + out +
                    ": VH-Multilingual-Patch.exe, VH-Multilingual-Patch, payload/ and SHA256SUMS",
            }));

  // The payload is the one `vh-release payload` makes from the same inputs.
  test::Tree tree = test::readTree(release.out());
  expectPayloadCommandMakesTheSame(release, tree);
  std::set<std::string> others;
  for (const auto& [name, content] : tree) {
    if (name.rfind("payload/", 0) != 0) others.insert(name);
  }
  EXPECT_EQ(others, (std::set<std::string>{"SHA256SUMS", "VH-Multilingual-Patch",
                                           "VH-Multilingual-Patch.exe"}));

  // SHA256SUMS names every other file, sorted, in sha256sum's format.
  std::vector<std::string> sums;
  for (const auto& [name, content] : tree) {
    if (name.back() != '/' && name != "SHA256SUMS") {
      sums.push_back(payload::sha(asBytes(content)).value() + "  " + name);
    }
  }
  EXPECT_EQ(lines(tree["SHA256SUMS"]), sums);
  auto perms = fs::status(release.out() / "VH-Multilingual-Patch").permissions();
  EXPECT_NE(perms & fs::perms::owner_exec, fs::perms::none);

  // Nothing is left beside the out folder or in the temporary folder, and
  // the same inputs give the same bytes.
  EXPECT_FALSE(fs::exists(release.root() / "out.partial"));
  EXPECT_FALSE(fs::exists(release.root() / "out.rehearsal"));
  EXPECT_TRUE(fs::is_empty(release.scratch()));
  // What a killed release left in its rehearsal folder goes with the next
  // release into the same place.
  test::writeFileText(release.root() / "again.rehearsal/game/VH.EXE", "half a copy");
  auto again = release.run({"--threads", "1"}, release.root() / "again");
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(test::readTree(release.root() / "again"), tree);
  EXPECT_FALSE(fs::exists(release.root() / "again.rehearsal"));
}

// The repository's Wine prefix, made ready by scripts/wine-run.sh, for the
// release's runs under Wine.
void useWinePrefix(SampleRelease& release) {
  const std::string prefix = VHPATCH_SOURCE_DIR "/build/wine-prefix";
  test::ProcessSpec prepare;
  prepare.argv = {"/bin/sh",  VHPATCH_SOURCE_DIR "/scripts/wine-run.sh",
                  "--prefix", prefix,
                  "cmd.exe",  "/c",
                  "exit",     "0"};
  ASSERT_EQ(test::runProcess(prepare).status, 0);
  release.env["WINEPREFIX"] = prefix;
}

TEST(ReleaseTool, RehearsesTheWindowsPatcherUnderWine) {
  if (!haveWindowsBlank()) GTEST_SKIP() << "no Windows build beside this one";
  SampleRelease release;
  useWinePrefix(release);
  auto result = release.run({"--rehearse-windows"});
  ASSERT_EQ(result.status, 0) << result.err << result.out;
  auto out = test::afterRowProgress(result.out, rowSizes(release.root() / "trans", release.out()));
  ASSERT_EQ(out.size(), 10u) << result.out;
  EXPECT_EQ(out[6],
            "rehearsal (Windows): patched: \"Done. The game is patched.\", and all 12 "
            "targets equal the translated game's files");
  EXPECT_EQ(out[7], "rehearsal (Windows): second run: \"This game is already patched.\"");
  EXPECT_EQ(out[8],
            "rehearsal (Windows): answered R: \"Done. Your original game is back.\", and "
            "the folder equals the original game byte for byte");
}

// The earlier release of an update: made by the tool into root()/"earlier"
// from the sample's folders as a team had them then: one more language
// file, a save translated otherwise and another language list. The sample's
// folders are as they were afterwards.
void makeEarlierRelease(SampleRelease& release) {
  const fs::path root = release.root();
  const test::Tree now = test::readTree(root);
  test::writeFileText(root / "trans/SCRIPT/FrSCRIPT.DAT",
                      test::readFileText(root / "orig/SCRIPT/SCRIPT.DAT") + "FR\n");
  std::string save = test::readFileText(root / "trans/SAVE/NEWGAME.SAV");
  save[save.size() / 2] ^= 0x20;
  test::writeFileText(root / "trans/SAVE/NEWGAME.SAV", save);
  test::writeFileText(root / "docs/LANGUAGE.TXT", "FR=French=FrSCRIPT.DAT\n");
  test::writeFileText(root / "release.txt",
                      std::string(kSampleRows) + "SCRIPT/FrSCRIPT.DAT <- SCRIPT/SCRIPT.DAT\n");
  auto made = release.run({}, root / "earlier");
  ASSERT_EQ(made.status, 0) << made.err << made.out;
  fs::remove(root / "trans/SCRIPT/FrSCRIPT.DAT");
  test::writeTree(root, now);
}

// A release made after an earlier one records what that one added, and its
// rehearsal also patches a copy with the earlier patcher, answers U with
// the new one (every target translated, the earlier release's own language
// file gone) and R (the original game again). The payload is the one
// `vh-release payload` makes with the same earlier release, and the same
// inputs give the same bytes.
TEST(ReleaseTool, RehearsesTheUpdateFromAnEarlierRelease) {
  if (!haveWindowsBlank()) GTEST_SKIP() << "no Windows build beside this one";
  SampleRelease release;
  makeEarlierRelease(release);
  const fs::path earlier = release.root() / "earlier";
  const test::Tree earlierPayload = test::readTree(earlier / "payload");

  auto result = release.run({"--previous", earlier.string()});
  ASSERT_EQ(result.status, 0) << result.err << result.out;
  EXPECT_EQ(result.err, "");
  const std::string out = release.out().string();
  EXPECT_EQ(test::afterRowProgress(result.out, rowSizes(release.root() / "trans", release.out())),
            (std::vector<std::string>{
                "payload made: 18 files for 12 rows",
                "payload laid into VH-Multilingual-Patch.exe and VH-Multilingual-Patch",
                "rehearsal: copying the original game into " + out + ".rehearsal",
                "rehearsal (Linux): patched: \"Done. The game is patched.\", and all 12 targets "
                "equal the translated game's files",
                "rehearsal (Linux): second run: \"This game is already patched.\"",
                "rehearsal (Linux): answered R: \"Done. Your original game is back.\", and the "
                "folder equals the original game byte for byte",
                "rehearsal (Linux): the earlier release in " + earlier.string() +
                    " patches the game, then this one answers U and R",
                "release written to " + out +
                    ": VH-Multilingual-Patch.exe, VH-Multilingual-Patch, payload/ and SHA256SUMS",
            }));

  // The record: the earlier release's derived targets and documents.
  auto shaOf = [&](const std::string& content) { return payload::sha(asBytes(content)).value(); };
  auto rows = decodeManifest(asBytes(earlierPayload.at("manifest.json")));
  ASSERT_TRUE(rows.ok()) << rows.text();
  std::vector<payload::EarlierFile> want = {
      {"LANGUAGE.TXT", shaOf("FR=French=FrSCRIPT.DAT\n")},
      {"VH-Multilingual-README.txt", shaOf(earlierPayload.at("README.txt"))},
      {"VH-Multilingual-Docs/HOW_TO_CREATE_A_NEW_LANGUAGE.txt",
       shaOf(earlierPayload.at("HOW_TO_CREATE_A_NEW_LANGUAGE.txt"))},
      {"VH-Multilingual-Docs/MANUAL.txt", shaOf(earlierPayload.at("MANUAL.txt"))},
  };
  for (const char* derived :
       {"SCRIPT/EnSCRIPT.DAT", "SCRIPT/PtSCRIPT.DAT", "SCRIPT/SpSCRIPT.DAT"}) {
    want.push_back({derived, shaOf(test::readFileText(release.root() / "trans" / derived))});
  }
  want.push_back({"SCRIPT/FrSCRIPT.DAT",
                  shaOf(test::readFileText(release.root() / "orig/SCRIPT/SCRIPT.DAT") + "FR\n")});
  std::sort(want.begin(), want.end());
  const test::Tree tree = test::readTree(release.out());
  auto record = payload::decodeEarlierFiles(asBytes(tree.at("payload/earlier-files.json")));
  ASSERT_TRUE(record.ok()) << record.text();
  EXPECT_EQ(*record, want);
  EXPECT_EQ(earlierPayload.count("earlier-files.json"), 0u);

  expectPayloadCommandMakesTheSame(release, tree, {"--previous", (earlier / "payload").string()});

  // The same inputs give the same bytes. The earlier payload folder named
  // as well adds nothing to the record, and holds no patcher to rehearse.
  const fs::path earlierPayloadDir = earlier / "payload";
  auto again = release.run(
      {"--threads", "1", "--previous", earlier.string(), "--previous", earlierPayloadDir.string()},
      release.root() / "again");
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(test::readTree(release.root() / "again"), tree);
  const std::string notRehearsed = "\nrehearsal (Linux): " + earlierPayloadDir.string() +
                                   " holds no VH-Multilingual-Patch, so the update from it is "
                                   "not rehearsed\nrelease written to ";
  EXPECT_NE(again.out.find(notRehearsed), std::string::npos) << again.out;
  EXPECT_FALSE(fs::exists(release.root() / "out.rehearsal"));
  EXPECT_TRUE(fs::is_empty(release.scratch()));
}

// With --rehearse-windows, the earlier release's .exe patches the copy under
// Wine, and this release's .exe updates it and restores it.
TEST(ReleaseTool, RehearsesTheUpdateUnderWineToo) {
  if (!haveWindowsBlank()) GTEST_SKIP() << "no Windows build beside this one";
  SampleRelease release;
  makeEarlierRelease(release);
  useWinePrefix(release);
  const fs::path earlier = release.root() / "earlier";
  auto result = release.run({"--rehearse-windows", "--previous", earlier.string()});
  ASSERT_EQ(result.status, 0) << result.err << result.out;
  auto out = test::afterRowProgress(result.out, rowSizes(release.root() / "trans", release.out()));
  ASSERT_EQ(out.size(), 12u) << result.out;
  EXPECT_EQ(out[6], "rehearsal (Linux): the earlier release in " + earlier.string() +
                        " patches the game, then this one answers U and R");
  EXPECT_EQ(out[9],
            "rehearsal (Windows): answered R: \"Done. Your original game is back.\", and "
            "the folder equals the original game byte for byte");
  EXPECT_EQ(out[10], "rehearsal (Windows): the earlier release in " + earlier.string() +
                         " patches the game, then this one answers U and R");
}

// An update that the rehearsal finds wrong: one line, status 1 and nothing
// left, after the lines of the rehearsal of the patch itself.
TEST(ReleaseToolRefusal, AFailedUpdateRehearsal) {
  if (!haveWindowsBlank()) GTEST_SKIP() << "no Windows build beside this one";
  struct Case {
    const char* name;
    std::function<void(SampleRelease&)> makeEarlier;
    std::string error;  // after "vh-release: ", with the temporary folder as "@"
  };
  const std::vector<Case> cases = {
      // The game it patched is this release's patched game, where the
      // patcher offers no update.
      {"the earlier release is this one",
       [](SampleRelease& r) { ASSERT_EQ(r.run({}, r.root() / "earlier").status, 0); },
       "rehearsal (Linux) of the update from @/earlier failed: answering U ended with status 0 "
       "and \"Type R and press Enter to restore the original files, or just press Enter to "
       "quit:\", not \"Done. The game is patched.\""},
      // Its payload records content for its own language file that its
      // patcher does not write, so the update leaves the file.
      {"the earlier payload is not its patcher's",
       [](SampleRelease& r) {
         makeEarlierRelease(r);
         const fs::path manifest = r.root() / "earlier/payload/manifest.json";
         auto rows = decodeManifest(asBytes(test::readFileText(manifest)));
         ASSERT_TRUE(rows.ok()) << rows.text();
         rows->back().DstSha = std::string(64, '0');
         test::writeFileText(manifest, encodeManifest(*rows));
       },
       "rehearsal (Linux) of the update from @/earlier failed: after answering U, "
       "SCRIPT/FrSCRIPT.DAT is still there (an earlier release added it)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SampleRelease release;
    c.makeEarlier(release);
    const test::Tree before = test::readTree(release.root());
    auto result = release.run({"--previous", (release.root() / "earlier").string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, test::refusalLine(c.error, release.root()));
    // The rows' 12 lines, the payload's two, the rehearsal's first and the
    // patch's three, and the line that starts the update.
    EXPECT_EQ(lines(result.out).size(), 19u) << result.out;
    const test::Tree after = test::readTree(release.root());
    EXPECT_EQ(after, before) << test::describeDifference(before, after);
    EXPECT_TRUE(fs::is_empty(release.scratch()));
  }
}

// vh-release.exe, as a release maker runs it on Windows, makes the release
// that the Linux tool makes from the same folders, byte for byte; it rehearses
// the .exe itself and says that the Linux patcher is not rehearsed. The out
// folder's path is longer than Windows' MAX_PATH (260).
TEST(ReleaseTool, TheWindowsToolUnderWineMakesTheSameRelease) {
  if (!haveWindowsTool()) GTEST_SKIP() << "no Windows build beside this one";
  SampleRelease release;
  auto linux = release.run({}, release.root() / "linux");
  ASSERT_EQ(linux.status, 0) << linux.err << linux.out;

  release.tool = &kWindowsTool;
  const fs::path out = release.root() / std::string(120, 'd') / std::string(120, 'e') / "out";
  fs::create_directories(out.parent_path());
  ASSERT_GT(kWindowsTool.path(out).size(), 260u);
  auto result = release.run({}, out);
  ASSERT_EQ(result.status, 0) << result.err << result.out;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(
      test::afterRowProgress(result.out, rowSizes(release.root() / "trans", out)),
      (std::vector<std::string>{
          "payload made: 17 files for 12 rows",
          "payload laid into VH-Multilingual-Patch.exe and VH-Multilingual-Patch",
          "rehearsal: copying the original game into " + kWindowsTool.path(out) + ".rehearsal",
          "The Linux patcher is laid but not rehearsed: it runs only on Linux.",
          "rehearsal (Windows): patched: \"Done. The game is patched.\", and all 12 "
          "targets equal the translated game's files",
          "rehearsal (Windows): second run: \"This game is already patched.\"",
          "rehearsal (Windows): answered R: \"Done. Your original game is back.\", and "
          "the folder equals the original game byte for byte",
          "release written to " + kWindowsTool.path(out) +
              ": VH-Multilingual-Patch.exe, VH-Multilingual-Patch, payload/ and SHA256SUMS",
      }));
  const test::Tree made = test::readTree(out);
  EXPECT_EQ(made, test::readTree(release.root() / "linux"));
  EXPECT_EQ(made.size(), 21u);  // the two patchers, SHA256SUMS, payload/ and its 17 files
  EXPECT_FALSE(fs::exists(out.parent_path() / "out.partial"));
  EXPECT_FALSE(fs::exists(out.parent_path() / "out.rehearsal"));
}

// So it does after an earlier release, whose .exe it runs for the update.
TEST(ReleaseTool, TheWindowsToolUnderWineMakesTheSameUpdate) {
  if (!haveWindowsTool()) GTEST_SKIP() << "no Windows build beside this one";
  SampleRelease release;
  makeEarlierRelease(release);
  const fs::path earlier = release.root() / "earlier";
  auto linux = release.run({"--previous", earlier.string()}, release.root() / "linux");
  ASSERT_EQ(linux.status, 0) << linux.err << linux.out;

  release.tool = &kWindowsTool;
  auto result = release.run({"--previous", kWindowsTool.path(earlier)});
  ASSERT_EQ(result.status, 0) << result.err << result.out;
  EXPECT_EQ(result.err, "");
  auto out = test::afterRowProgress(result.out, rowSizes(release.root() / "trans", release.out()));
  ASSERT_EQ(out.size(), 9u) << result.out;
  EXPECT_EQ(out[7], "rehearsal (Windows): the earlier release in " + kWindowsTool.path(earlier) +
                        " patches the game, then this one answers U and R");
  EXPECT_EQ(test::readTree(release.out()), test::readTree(release.root() / "linux"));
}

// Every refusal of `tool`: its line, status 1, and nothing left behind.
void checkRefusals(const Tool& tool) {
  struct Case {
    const char* name;
    std::function<void(SampleRelease&)> spoil;
    std::string error;  // after "vh-release: ", with the temporary folder as "@"
    // Lines printed before the refusal (by the Linux tool): a rehearsal
    // follows the 12 rows' progress lines, the payload's two and the line
    // that starts the rehearsal.
    std::size_t steps = 0;
    // The system's message that ends the line (the Linux one), for the cases
    // whose line ends with one.
    std::string systemMessage = {};
  };
  const std::vector<Case> cases = {
      {"original folder missing", [](SampleRelease& r) { fs::remove_all(r.root() / "orig"); },
       "--original @/orig: ", 0, "No such file or directory"},
      {"translated folder a file",
       [](SampleRelease& r) {
         fs::remove_all(r.root() / "trans");
         test::writeFileText(r.root() / "trans", "x");
       },
       "--translated @/trans: ", 0, "Not a directory"},
      {"docs folder missing", [](SampleRelease& r) { fs::remove_all(r.root() / "docs"); },
       "--docs @/docs: ", 0, "No such file or directory"},
      {"out folder in use", [](SampleRelease& r) { test::writeFileText(r.out() / "a", "mine"); },
       "output folder @/out exists and is not an empty folder"},
      {"blank missing from the kit",
       [](SampleRelease& r) {
         r.useOwnKit();
         fs::remove(r.kit / "blank/VH-Multilingual-Patch.exe");
       },
       "blank patcher missing from the kit: @/kit/blank/VH-Multilingual-Patch.exe"},
      {"blank not a patcher",
       [](SampleRelease& r) {
         r.useOwnKit();
         test::writeFileText(r.kit / "blank/VH-Multilingual-Patch", "#!/bin/sh\necho hello\n");
       },
       "@/kit/blank/VH-Multilingual-Patch: not a blank patcher"},
      {"release file with an error",
       [](SampleRelease& r) { test::writeFileText(r.root() / "release.txt", "VH.EXE\nA\\B\n"); },
       "release file line 2: bad path \"A\\B\": \"\\\" in a path (use \"/\")"},
      {"file of a row missing", [](SampleRelease& r) { fs::remove(r.root() / "trans/VH.EXE"); },
       "missing file: @/trans/VH.EXE"},
      {"rehearsal: the patch run fails",
       [](SampleRelease& r) {
         test::writeFileText(r.root() / "orig/VH-Multilingual-Backup/OLD.TXT", "old");
       },
       "rehearsal (Linux) failed: the patch run ended with status 1 and \"ERROR: a "
       "VH-Multilingual-Backup folder already exists here. Move or delete it and run again. "
       "Nothing was changed.\", not \"Done. The game is patched.\"",
       15},
      {"rehearsal: the restore loses a file",
       [](SampleRelease& r) { test::writeFileText(r.root() / "orig/LANGUAGE.TXT", "mine"); },
       "rehearsal (Linux) failed: after the restore, LANGUAGE.TXT is missing (against the "
       "original game)",
       17},
      {"rehearsal: a derived target overwrites an original",
       [](SampleRelease& r) {
         test::writeFileText(r.root() / "orig/SCRIPT/PtSCRIPT.DAT", "an unrelated file");
       },
       "rehearsal (Linux) failed: after the restore, SCRIPT/PtSCRIPT.DAT is missing (against "
       "the original game)",
       17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SampleRelease release;
    release.tool = &tool;
    c.spoil(release);
    test::Tree before = test::readTree(release.root());

    auto result = release.run();
    EXPECT_EQ(result.status, 1);
    std::string error = c.error;
    std::size_t steps = c.steps;
    if (tool.windows && steps > 0) {
      // The Windows tool rehearses the .exe, after saying that it does not
      // rehearse the Linux patcher.
      error.replace(error.find("(Linux)"), 7, "(Windows)");
      ++steps;
    }
    expectLineWithSystemMessage(tool, result.err, tool.refusal(error, release.root()),
                                c.systemMessage);
    EXPECT_EQ(lines(result.out).size(), steps) << result.out;
    test::Tree after = test::readTree(release.root());
    EXPECT_EQ(after, before) << test::describeDifference(before, after);
    if (!tool.windows) {
      EXPECT_TRUE(fs::is_empty(release.scratch()));
    }
  }
}

TEST(ReleaseToolRefusal, OneLineStatusOneAndNothingLeft) {
  if (!haveWindowsBlank()) GTEST_SKIP() << "no Windows build beside this one";
  checkRefusals(kLinuxTool);
}

TEST(ReleaseToolRefusal, TheWindowsToolUnderWineRefusesAlike) {
  if (!haveWindowsTool()) GTEST_SKIP() << "no Windows build beside this one";
  checkRefusals(kWindowsTool);
}

void checkBadCommandLines(const Tool& tool) {
  struct Case {
    std::vector<std::string> argv;
    std::string error;
    std::string systemMessage = {};  // the Linux one, when the line ends with one
  };
  const std::vector<Case> cases = {
      {{}, "vh-release: missing option --original (try --help)\n"},
      {{"--rehearse-windows", "--out"}, "vh-release: --out needs a value\n"},
      {{"--payload", "x"}, "vh-release: unknown argument --payload (try --help)\n"},
      {{"--original", "a", "--translated", "b", "--rows", "r", "--docs", "d", "--out", "o",
        "--threads", "0"},
       "vh-release: --threads needs a whole number from 1 to 999\n"},
      {{"init", "--original", "a"}, "vh-release: missing option --translated (try --help)\n"},
      {{"init", "--original", "/nonexistent/a", "--translated", "/nonexistent/b"},
       "vh-release: list /nonexistent/a: \n",
       "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    auto result = runTool(tool, c.argv);
    EXPECT_EQ(result.status, 1);
    expectLineWithSystemMessage(tool, result.err, c.error, c.systemMessage);
  }
}

TEST(ReleaseToolRefusal, BadCommandLines) { checkBadCommandLines(kLinuxTool); }

TEST(ReleaseToolRefusal, BadCommandLinesOfTheWindowsToolUnderWine) {
  if (!haveWindowsTool()) GTEST_SKIP() << "no Windows build beside this one";
  checkBadCommandLines(kWindowsTool);
}

// Every command has its own --help; the release file and the documents are
// described where they are asked for, not in another program's help.
TEST(ReleaseToolHelp, EachCommandHasItsOwn) {
  struct Case {
    std::vector<std::string> args;
    std::string firstLine;
    bool describesReleaseFile;
    bool describesPrevious;  // the option and the updates it makes
  };
  const Case cases[] = {
      {{"--help"}, "Usage: vh-release [make] --original DIR", true, true},
      {{"make", "-h"}, "Usage: vh-release [make] --original DIR", true, true},
      {{"init", "--help"}, "Usage: vh-release init --original DIR", true, false},
      {{"payload", "--help"}, "Usage: vh-release payload --original DIR", true, true},
      {{"lay", "--help"}, "Usage: vh-release lay BLANK PAYLOAD_DIR OUT", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    test::ProcessSpec job;
    job.argv = {(kKit / "vh-release").string()};
    job.argv.insert(job.argv.end(), c.args.begin(), c.args.end());
    auto result = test::runProcess(job);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out.rfind(c.firstLine, 0), 0u) << result.out;
    EXPECT_EQ(result.out.find("TARGET <- SOURCE") != std::string::npos, c.describesReleaseFile);
    EXPECT_EQ(result.out.find("\n  --previous DIR ") != std::string::npos, c.describesPrevious);
    EXPECT_EQ(result.out.find("\nUpdates: ") != std::string::npos, c.describesPrevious);
    EXPECT_EQ(result.out.find("vh-mkpayload"), std::string::npos);
  }
  test::ProcessSpec lay;
  lay.argv = {(kKit / "vh-release").string(), "lay", "only-one"};
  auto result = test::runProcess(lay);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err,
            "vh-release: lay needs BLANK PAYLOAD_DIR OUT (try vh-release lay --help)\n");
}

// vh-release.exe has the same commands and options, and says the same.
TEST(ReleaseToolHelp, TheWindowsToolUnderWineSaysTheSame) {
  if (!haveWindowsTool()) GTEST_SKIP() << "no Windows build beside this one";
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--help"},
                                             {"init", "--help"},
                                             {"payload", "--help"},
                                             {"lay", "--help"},
                                             {"lay", "only-one"}}) {
    SCOPED_TRACE(args[0] + " " + args[1 % args.size()]);
    auto linux = runTool(kLinuxTool, args);
    auto windows = runTool(kWindowsTool, args);
    EXPECT_EQ(windows.status, linux.status);
    EXPECT_EQ(windows.out, linux.out);
    EXPECT_EQ(windows.err, linux.err);
  }
}

// The draft of the sample names the sample's rows: the changed files in
// place, each new language file made from the script it was translated from.
TEST(ReleaseInit, DraftsTheSampleRows) {
  test::TempDir dir;
  test::copyTree(test::sampleDir() / "original", dir.path() / "orig");
  test::copyTree(test::sampleDir() / "patched", dir.path() / "trans");
  test::writeFileText(dir.path() / "orig/MUSIC/THEME.MID", "tune");
  test::writeFileText(dir.path() / "trans/NEWDIR/NOTES.TXT", "no original beside it");

  test::ProcessSpec job;
  job.argv = {(kKit / "vh-release").string(), "init",         "--original",
              (dir.path() / "orig").string(), "--translated", (dir.path() / "trans").string()};
  auto result = test::runProcess(job);
  ASSERT_EQ(result.status, 0) << result.err;
  auto rows = release::parseReleaseFile(result.out);
  ASSERT_TRUE(rows.ok()) << rows.text();
  auto want = release::parseReleaseFile(kSampleRows);
  std::set<std::pair<std::string, std::string>> got, expected;
  for (const auto& r : *rows) got.insert({r.target, r.source});
  for (const auto& r : *want) expected.insert({r.target, r.source});
  EXPECT_EQ(got, expected) << result.out;

  // Every derived row is marked for the team to check; what no row can
  // make, and what only the original has, are comments.
  auto text = lines(result.out);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i].find(" <- ") != std::string::npos && text[i][0] != '#') {
      ASSERT_GT(i, 0u);
      EXPECT_EQ(text[i - 1].rfind("# check: ", 0), 0u) << text[i];
    }
  }
  EXPECT_NE(result.out.find("#   NEWDIR/NOTES.TXT (no original file in its folder to make it "
                            "from)\n"),
            std::string::npos);
  EXPECT_NE(result.out.find("never deletes a game\n# file, so players keep them:\n#   "
                            "MUSIC/THEME.MID\n"),
            std::string::npos);
}

// A game folder as it is found may hold links, to files and folders, inside
// and outside the tree, and dangling. None is followed: the draft lists them
// in a comment, and the release is made and rehearsed without touching them.
TEST(ReleaseTool, FoldersWithLinksDraftAndReleaseWithoutFollowingAny) {
  if (!haveWindowsBlank()) GTEST_SKIP() << "no Windows build beside this one";
  SampleRelease release;
  const fs::path orig = release.root() / "orig";
  const fs::path trans = release.root() / "trans";
  const fs::path outside = release.root() / "outside";
  test::writeTree(outside, {{"cert.pem", "not the game's"}});
  for (const fs::path& game : {orig, trans}) {
    fs::create_directories(game / "ssl");
    fs::create_directory_symlink(outside, game / "ssl/certs");
    fs::create_symlink("FONTS.DAT", game / "DATA/FONTS.LNK");
  }
  fs::create_directory_symlink("../DATA", trans / "SCRIPT/ALL");
  fs::create_symlink("nowhere", orig / "dangling");

  test::ProcessSpec init;
  init.argv = {(kKit / "vh-release").string(),
               "init",
               "--original",
               orig.string(),
               "--translated",
               trans.string()};
  auto draft = test::runProcess(init);
  ASSERT_EQ(draft.status, 0) << draft.err;
  EXPECT_EQ(draft.err, "");
  const std::string links =
      "\n# Links, which are never followed and never patched:\n"
      "#   DATA/FONTS.LNK (both folders)\n"
      "#   SCRIPT/ALL (translated folder)\n"
      "#   dangling (original folder)\n"
      "#   ssl/certs (both folders)\n";
  ASSERT_GE(draft.out.size(), links.size());
  EXPECT_EQ(draft.out.substr(draft.out.size() - links.size()), links) << draft.out;
  auto rows = release::parseReleaseFile(draft.out);
  ASSERT_TRUE(rows.ok()) << rows.text();
  EXPECT_EQ(rows->size(), 12u) << draft.out;

  test::writeFileText(release.root() / "release.txt", draft.out);
  auto made = release.run();
  ASSERT_EQ(made.status, 0) << made.err << made.out;
  EXPECT_EQ(made.err, "");
  // The links are as they were, and so is what they name.
  for (const fs::path& game : {orig, trans}) {
    EXPECT_TRUE(fs::is_symlink(game / "ssl/certs"));
    EXPECT_EQ(fs::read_symlink(game / "DATA/FONTS.LNK"), "FONTS.DAT");
  }
  EXPECT_EQ(test::readTree(outside), (test::Tree{{"cert.pem", "not the game's"}}));
  // Nothing of a link went into the release.
  for (const auto& [name, content] : test::readTree(release.out())) {
    EXPECT_EQ(name.find("LNK"), std::string::npos) << name;
    EXPECT_EQ(name.find("cert"), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace vh
