// `vh-release payload` run as the release maker runs it: a complete payload from a
// small game, and every refusal with its one line, status 1 and nothing
// written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bspatch/bspatch.h"
#include "patch_data.h"
#include "payload/digest.h"
#include "payload/earlier_files.h"
#include "payload/manifest.h"
#include "process.h"
#include "refusal.h"
#include "row_progress_lines.h"
#include "tree.h"

namespace vh {
namespace {

namespace fs = std::filesystem;

// Runs a program with these arguments and no input.
test::ProcessResult runArgs(std::vector<std::string> argv) {
  test::ProcessSpec job;
  // The first element is the program itself, so callers put VH_RELEASE_BIN at the front; the other
  // fields of the spec keep their defaults.
  job.argv = std::move(argv);
  return test::runProcess(job);
}

// Copies by iterator range, so zero bytes in the random game files survive: a string built from a
// plain char pointer would stop at the first of them.
std::string text(const Bytes& b) { return std::string(b.begin(), b.end()); }

// A small game as released and as patched, with its documents and release
// file, in a temporary folder of its own.
class SmallRelease {
 public:
  // Builds the game so that its rows cover an in-place change, a longer target, a shorter target
  // and derived targets. Tests rely on the resulting sizes: VH.EXE grows from 30000 to 30300 bytes
  // and DATA/A.DAT shrinks from 6000 to 5000, so a change here must be carried over to the sizes
  // they expect.
  SmallRelease() {
    Bytes exe = test::randomBytes(30000, 1);
    Bytes exePatched = exe;
    // XOR with a nonzero value is sure to change the byte, whatever the generator put there.
    exePatched[100] ^= 0x55;
    // The 300 inserted bytes shift the last 10000 of the file, so those no longer sit at the same
    // offset in source and target.
    exePatched.insert(exePatched.begin() + 20000, 300, 0x90);
    Bytes data = test::randomBytes(6000, 2);
    // Dropping the first 1000 bytes moves the whole remainder, which leaves 5000 bytes that all
    // occur in the source, 1000 further on.
    Bytes dataPatched(data.begin() + 1000, data.end());
    std::string script = "SAY 1 \"Hello there.\"\nGOTO 7\nSAY 2 \"Goodbye.\"\n";
    // The documents differ in their line ends on purpose: none at all, CR LF, a last line without
    // one, and UTF-8 text. A payload that tidied them up would fail the byte comparison with docs.
    // The unchanged trans/SCRIPT/SCRIPT.DAT is named by no row.
    test::writeTree(root(), {
                                {"orig/VH.EXE", text(exe)},
                                {"orig/DATA/A.DAT", text(data)},
                                {"orig/SCRIPT/SCRIPT.DAT", script},
                                {"trans/VH.EXE", text(exePatched)},
                                {"trans/DATA/A.DAT", text(dataPatched)},
                                {"trans/SCRIPT/SCRIPT.DAT", script},
                                {"trans/SCRIPT/EnSCRIPT.DAT", script + "SAY 3 \"Fixed.\"\n"},
                                {"trans/SCRIPT/PtSCRIPT.DAT", "SAY 1 \"Ol\xc3\xa1.\"\nGOTO 7\n"},
                                {"docs/LANGUAGE.TXT", "PT=Portuguese=PtSCRIPT.DAT"},
                                {"docs/README.txt", "Read me.\r\n"},
                                {"docs/HOW_TO_CREATE_A_NEW_LANGUAGE.txt", "Step 1\nStep 2"},
                                {"docs/MANUAL.txt", "Manual em portugu\xc3\xaas.\n"},
                            });
    // A bare name is an in-place row, whose source is the original of the same name; "TARGET <-
    // SOURCE" derives a new file from another original. The "# demo" line yields no row, but it
    // still counts as a line of the file.
    writeRelease(
        "# demo\n"
        "VH.EXE\n"
        "DATA/A.DAT\n"
        "SCRIPT/EnSCRIPT.DAT <- SCRIPT/SCRIPT.DAT\n"
        "SCRIPT/PtSCRIPT.DAT <- SCRIPT/SCRIPT.DAT\n");
  }

  const fs::path& root() const { return dir_.path(); }
  fs::path out() const { return root() / "payload"; }
  // Tests call this again after construction to put other rows in place of the default ones; the
  // command reads the file only when run() starts it.
  void writeRelease(const std::string& rows) { test::writeFileText(root() / "release.txt", rows); }
  std::string readFile(const std::string& rel) const { return test::readFileText(root() / rel); }

  // The payload command into `outDir` (default out()), with `extra`
  // arguments, in which "@" stands for root().
  test::ProcessResult run(std::vector<std::string> extra = {}, fs::path outDir = {}) {
    // "--translated=" carries its value in the same argument while the other options take theirs
    // from the next one, so an ordinary run goes through both spellings.
    std::vector<std::string> argv = {VH_RELEASE_BIN,
                                     "payload",
                                     "--original",
                                     (root() / "orig").string(),
                                     "--translated=" + (root() / "trans").string(),
                                     "--rows",
                                     (root() / "release.txt").string(),
                                     "--docs",
                                     (root() / "docs").string(),
                                     "--out",
                                     (outDir.empty() ? out() : outDir).string()};
    // Takes a copy, because the replacement below edits the argument in place.
    for (std::string arg : extra) {
      // Only the first "@" is replaced, which is enough for one path per argument:
      // "--previous=@/second" becomes "--previous=", the root and "/second". An argument without
      // "@" passes through as it is.
      if (std::size_t at = arg.find('@'); at != std::string::npos) {
        arg.replace(at, 1, root().string());
      }
      argv.push_back(arg);
    }
    return runArgs(argv);
  }

 private:
  // As a member it is built before the constructor's body runs, so root() can already be used
  // there to write the tree.
  test::TempDir dir_;
};

// GoogleTest makes a new fixture object for each test, so each one starts from its own unspoiled
// SmallRelease, and edits to its files or rows do not reach the next test.
class PayloadCommand : public ::testing::Test {
 protected:
  SmallRelease release_;
  const fs::path& root() const { return release_.root(); }
  fs::path out() const { return release_.out(); }
  std::string readFile(const std::string& rel) const { return release_.readFile(rel); }
  // Writes to the default out(); a test that needs another output folder calls release_.run()
  // directly.
  test::ProcessResult run(std::vector<std::string> extra = {}) { return release_.run(extra); }
  // Digests the file as it is at the moment of the call, so a test that later overwrites a
  // document must take the old digest first.
  std::string shaOf(const std::string& rel) const {
    return payload::sha(asBytes(readFile(rel))).value();
  }
};

TEST_F(PayloadCommand, WritesACompletePayload) {
  auto result = run();
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "");

  test::Tree payload = test::readTree(out());
  std::vector<std::string> names;
  for (const auto& [name, content] : payload) names.push_back(name);
  // The names are in byte order, capitals before small letters, so manifest.json comes last. A
  // patch is named after its target without the folders: DATA/A.DAT gives A.DAT.bsdiff.
  EXPECT_EQ(names, (std::vector<std::string>{"A.DAT.bsdiff", "EnSCRIPT.DAT.bsdiff",
                                             "HOW_TO_CREATE_A_NEW_LANGUAGE.txt", "LANGUAGE.TXT",
                                             "MANUAL.txt", "PtSCRIPT.DAT.bsdiff", "README.txt",
                                             "VH.EXE.bsdiff", "manifest.json"}));
  for (const char* doc :
       {"LANGUAGE.TXT", "README.txt", "HOW_TO_CREATE_A_NEW_LANGUAGE.txt", "MANUAL.txt"}) {
    EXPECT_EQ(payload[doc], readFile(std::string("docs/") + doc)) << doc;
  }

  // The patcher's own decoder reads the rows back, in order, and every
  // patch rebuilds its target from its source by the patcher's own engine.
  const std::string& json = payload["manifest.json"];
  auto rows = decodeManifest(asBytes(json));
  ASSERT_TRUE(rows.ok()) << rows.text();
  struct Want {
    const char* target;
    const char* source;
    const char* patch;
  };
  const std::vector<Want> want = {
      {"VH.EXE", "VH.EXE", "VH.EXE.bsdiff"},
      {"DATA/A.DAT", "DATA/A.DAT", "A.DAT.bsdiff"},
      {"SCRIPT/EnSCRIPT.DAT", "SCRIPT/SCRIPT.DAT", "EnSCRIPT.DAT.bsdiff"},
      {"SCRIPT/PtSCRIPT.DAT", "SCRIPT/SCRIPT.DAT", "PtSCRIPT.DAT.bsdiff"},
  };
  // Must stop the test on a mismatch, since the loop below indexes the decoded rows by the
  // positions in `want`.
  ASSERT_EQ(rows->size(), want.size());
  std::vector<test::RowSizes> sizes;
  // The expected progress figures come from the manifest and the stored patches; DstSize itself is
  // checked against the real target further down.
  for (const entry& e : *rows) {
    sizes.push_back({e.Target, static_cast<std::size_t>(e.DstSize), payload[e.Patch].size()});
  }
  // Once the row lines are accounted for, one closing line is left. Its 9 files are 4 patches, 4
  // documents and the manifest.
  EXPECT_EQ(test::afterRowProgress(result.err, sizes),
            (std::vector<std::string>{"wrote 9 files to " + out().string()}));
  for (std::size_t i = 0; i < want.size(); ++i) {
    const entry& e = (*rows)[i];
    SCOPED_TRACE(e.Target);
    EXPECT_EQ(e.Target, want[i].target);
    EXPECT_EQ(e.Source, want[i].source);
    EXPECT_EQ(e.Patch, want[i].patch);
    // Source and target come from different trees and may have different names: the EnSCRIPT.DAT
    // row reads orig/SCRIPT/SCRIPT.DAT and trans/SCRIPT/EnSCRIPT.DAT.
    std::string source = readFile(std::string("orig/") + want[i].source);
    std::string target = readFile(std::string("trans/") + want[i].target);
    EXPECT_EQ(e.SrcSha, payload::sha(asBytes(source)).value());
    EXPECT_EQ(e.DstSha, payload::sha(asBytes(target)).value());
    EXPECT_EQ(e.DstSize, static_cast<std::int64_t>(target.size()));
    auto rebuilt = bspatch(asBytes(source), asBytes(payload[e.Patch]));
    ASSERT_TRUE(rebuilt.ok()) << rebuilt.text();
    EXPECT_EQ(std::string(rebuilt->begin(), rebuilt->end()), target);
  }

  // One key per line in a fixed order, and a closing line feed.
  auto parsed = nlohmann::ordered_json::parse(json);
  // ordered_json keeps the keys in the order of the text; the plain json type would sort them and
  // hide a change of order.
  std::vector<std::string> keys;
  for (const auto& item : parsed[0].items()) keys.push_back(item.key());
  EXPECT_EQ(keys,
            (std::vector<std::string>{"target", "source", "patch", "srcSha", "dstSha", "dstSize"}));
  // The line feed straight after the number shows that dstSize closes its object, with no comma
  // behind it. For the first row the line is four spaces and "dstSize": 30300.
  EXPECT_NE(json.find("\n    \"dstSize\": " + std::to_string((*rows)[0].DstSize) + "\n"),
            std::string::npos);
  EXPECT_EQ(json.back(), '\n');
}

// A row whose patch is byte for byte another's (a derived copy of an in-place
// target) names that patch file, which is stored once; both rows rebuild
// their targets from it.
TEST_F(PayloadCommand, StoresAnIdenticalPatchOnce) {
  // B.DAT gets the content of the translated A.DAT and is derived from the original A.DAT, so both
  // rows have the same source and the same target bytes, and hence the same patch.
  fs::copy_file(root() / "trans/DATA/A.DAT", root() / "trans/DATA/B.DAT");
  release_.writeRelease("VH.EXE\nDATA/A.DAT\nDATA/B.DAT <- DATA/A.DAT\n");
  auto result = run();
  ASSERT_EQ(result.status, 0) << result.err;

  test::Tree payload = test::readTree(out());
  EXPECT_EQ(payload.count("B.DAT.bsdiff"), 0u);
  auto rows = decodeManifest(asBytes(payload["manifest.json"]));
  ASSERT_TRUE(rows.ok()) << rows.text();
  ASSERT_EQ(rows->size(), 3u);
  EXPECT_EQ((*rows)[1].Patch, "A.DAT.bsdiff");
  EXPECT_EQ((*rows)[2].Target, "DATA/B.DAT");
  EXPECT_EQ((*rows)[2].Patch, "A.DAT.bsdiff");
  const std::string source = readFile("orig/DATA/A.DAT");
  auto rebuilt = bspatch(asBytes(source), asBytes(payload["A.DAT.bsdiff"]));
  ASSERT_TRUE(rebuilt.ok()) << rebuilt.text();
  EXPECT_EQ(std::string(rebuilt->begin(), rebuilt->end()), readFile("trans/DATA/B.DAT"));
  // Each row's line gives the row's own patch, stored or not.
  const std::size_t patch = payload["A.DAT.bsdiff"].size();
  // Three row lines, but 7 files: 2 patches, 4 documents and the manifest.
  EXPECT_EQ(test::afterRowProgress(result.err, {{"VH.EXE", 30300, payload["VH.EXE.bsdiff"].size()},
                                                {"DATA/A.DAT", 5000, patch},
                                                {"DATA/B.DAT", 5000, patch}}),
            (std::vector<std::string>{"wrote 7 files to " + out().string()}));
}

// A release made after earlier ones records what each of them added: its
// derived targets and its documents, by their places in the game folder
// and the digests of their content, and what its own record names, so the
// last release's folder carries those before it. An earlier release is
// named by a payload folder or by an out folder, and the record is the same
// whatever the order they are given in.
TEST_F(PayloadCommand, RecordsWhatEarlierReleasesAdded) {
  // The first release, a payload folder whose record names a file that the
  // release before it added.
  ASSERT_EQ(release_.run({}, root() / "first").status, 0);
  // A digest of 64 equal hex digits has the right form without belonging to a real file. It can
  // only reach the final record by being carried over from the first release's own record.
  const payload::EarlierFile older{"SCRIPT/OLD.DAT", std::string(64, 'a')};
  test::writeFileText(root() / "first/earlier-files.json", payload::encodeEarlierFiles({older}));
  // The in-place targets VH.EXE and DATA/A.DAT are left out. Documents are listed by where they go
  // in the game folder: LANGUAGE.TXT keeps its name, README.txt is renamed and the others go into
  // VH-Multilingual-Docs. These digests must be taken before LANGUAGE.TXT is overwritten below.
  std::vector<payload::EarlierFile> want = {
      older,
      {"SCRIPT/EnSCRIPT.DAT", shaOf("trans/SCRIPT/EnSCRIPT.DAT")},
      {"SCRIPT/PtSCRIPT.DAT", shaOf("trans/SCRIPT/PtSCRIPT.DAT")},
      {"LANGUAGE.TXT", shaOf("docs/LANGUAGE.TXT")},
      {"VH-Multilingual-README.txt", shaOf("docs/README.txt")},
      {"VH-Multilingual-Docs/HOW_TO_CREATE_A_NEW_LANGUAGE.txt",
       shaOf("docs/HOW_TO_CREATE_A_NEW_LANGUAGE.txt")},
      {"VH-Multilingual-Docs/MANUAL.txt", shaOf("docs/MANUAL.txt")},
  };

  // The second, an out folder: one derived row of its own, another
  // language list, and no manual in its payload. Its in-place rows added
  // nothing.
  const std::string firstList = readFile("docs/LANGUAGE.TXT");
  test::writeFileText(root() / "trans/DATA/B.DAT", "B, made from A");
  test::writeFileText(root() / "docs/LANGUAGE.TXT", "FR=French=FrSCRIPT.DAT");
  release_.writeRelease("VH.EXE\nDATA/A.DAT\nDATA/B.DAT <- DATA/A.DAT\n");
  fs::create_directories(root() / "second");
  ASSERT_EQ(release_.run({}, root() / "second/payload").status, 0);
  // The manual stays in `want` because the first release has it; the second must be accepted
  // without it.
  fs::remove(root() / "second/payload/MANUAL.txt");
  want.push_back({"DATA/B.DAT", shaOf("trans/DATA/B.DAT")});
  // LANGUAGE.TXT now stands in `want` twice, with two digests, as the two releases shipped
  // different lists. README.txt has the same content in both and is expected once.
  want.push_back({"LANGUAGE.TXT", shaOf("docs/LANGUAGE.TXT")});
  // The record is compared as a sequence, so the expected entries are put in EarlierFile's own
  // order.
  std::sort(want.begin(), want.end());

  test::writeFileText(root() / "docs/LANGUAGE.TXT", firstList);
  release_.writeRelease("VH.EXE\nSCRIPT/EnSCRIPT.DAT <- SCRIPT/SCRIPT.DAT\n");
  // The first folder holds manifest.json itself, the second has it in its payload folder.
  auto result = run({"--previous", "@/first", "--previous=@/second"});
  ASSERT_EQ(result.status, 0) << result.err;
  test::Tree payload = test::readTree(out());
  ASSERT_EQ(payload.count("earlier-files.json"), 1u);
  auto record = payload::decodeEarlierFiles(asBytes(payload["earlier-files.json"]));
  ASSERT_TRUE(record.ok()) << record.text();
  EXPECT_EQ(*record, want);
  // The 8 files are 2 patches, 4 documents, the manifest and earlier-files.json.
  const std::string wrote = "wrote 8 files to " + out().string() + "\n";
  // Without this check a shorter output would make the subtraction below wrap round, and substr
  // would throw.
  ASSERT_GE(result.err.size(), wrote.size());
  EXPECT_EQ(result.err.substr(result.err.size() - wrote.size()), wrote);

  // Goes to a folder of its own so that the first result stays for comparison; the whole trees
  // must match, not just the records.
  auto reversed =
      release_.run({"--previous", "@/second", "--previous", "@/first"}, root() / "reversed");
  ASSERT_EQ(reversed.status, 0) << reversed.err;
  EXPECT_EQ(test::readTree(root() / "reversed"), payload);
}

// An existing output folder is accepted as long as it is empty; the refusal cases cover one that
// holds a file.
TEST_F(PayloadCommand, FillsAnEmptyOutputFolder) {
  fs::create_directories(out());
  auto result = run({"--threads", "1"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(fs::exists(out() / "manifest.json"));
  EXPECT_FALSE(fs::exists(root() / "payload.partial"));
}

TEST(PayloadCommandRefusal, OneLineStatusOneAndNothingWritten) {
  struct Case {
    const char* name;
    // Makes one change to an otherwise good release, so that the expected line can have only that
    // cause.
    std::function<void(SmallRelease&)> spoil;
    std::string error;                   // after "vh-release: ", with the temporary folder as "@"
    std::vector<std::string> args = {};  // more arguments, "@" as in `error`
  };
  // A manifest of one derived row, valid for an earlier release's payload.
  const std::string manifest = encodeManifest({{"SCRIPT/X.DAT", "SCRIPT/SCRIPT.DAT", "X.DAT.bsdiff",
                                                std::string(64, 'b'), std::string(64, 'c'), 1}});
  const std::vector<Case> cases = {
      // The same line as the whole release gives.
      {"original folder missing", [](SmallRelease& t) { fs::remove_all(t.root() / "orig"); },
       "--original @/orig: No such file or directory"},
      {"missing original", [](SmallRelease& t) { fs::remove(t.root() / "orig/DATA/A.DAT"); },
       "missing file: @/orig/DATA/A.DAT"},
      {"missing translated target",
       [](SmallRelease& t) { fs::remove(t.root() / "trans/SCRIPT/PtSCRIPT.DAT"); },
       "missing file: @/trans/SCRIPT/PtSCRIPT.DAT"},
      {"missing document", [](SmallRelease& t) { fs::remove(t.root() / "docs/MANUAL.txt"); },
       "missing document: @/docs/MANUAL.txt"},
      {"two rows with one target",
       [](SmallRelease& t) { t.writeRelease("VH.EXE\nDATA/A.DAT\nVH.EXE\n"); },
       "two rows with the target VH.EXE (lines 1 and 3)"},
      {"derived target outside its source's folder",
       [](SmallRelease& t) {
         // The target has to exist, or the refusal could be for a missing file and not for its
         // folder.
         test::writeFileText(t.root() / "trans/DATA/EnSCRIPT.DAT", "x");
         t.writeRelease("DATA/EnSCRIPT.DAT <- SCRIPT/SCRIPT.DAT\n");
       },
       "derived target DATA/EnSCRIPT.DAT is not in the folder of its source SCRIPT/SCRIPT.DAT "
       "(line 1)"},
      {"patch file name clash",
       [](SmallRelease& t) {
         // A.DAT is added to both trees so that each row is good by itself; only the shared patch
         // name is left to refuse.
         test::writeFileText(t.root() / "orig/A.DAT", "x");
         test::writeFileText(t.root() / "trans/A.DAT", "y");
         t.writeRelease("DATA/A.DAT\nA.DAT\n");
       },
       "patch file name clash: DATA/A.DAT and A.DAT both need A.DAT.bsdiff (lines 1 and 2)"},
      {"bad release line", [](SmallRelease& t) { t.writeRelease("VH.EXE\nDATA\\A.DAT\n"); },
       "release file line 2: bad path \"DATA\\A.DAT\": \"\\\" in a path (use \"/\")"},
      {"no release file", [](SmallRelease& t) { fs::remove(t.root() / "release.txt"); },
       "open @/release.txt: No such file or directory"},
      {"output folder in use",
       [](SmallRelease& t) { test::writeFileText(t.out() / "keep.txt", "mine"); },
       "output folder @/payload exists and is not an empty folder"},
      {"earlier release missing",
       [](SmallRelease&) {},
       "--previous @/gone: No such file or directory",
       {"--previous", "@/gone"}},
      {"earlier release a file",
       [](SmallRelease& t) { test::writeFileText(t.root() / "old.zip", "PK"); },
       "--previous @/old.zip: Not a directory",
       {"--previous", "@/old.zip"}},
      {"earlier release without a payload",
       [](SmallRelease&) {},
       "--previous @/docs: no payload found (no manifest.json in it or in its payload folder)",
       {"--previous", "@/docs"}},
      {"earlier release's manifest damaged",
       [](SmallRelease& t) { test::writeFileText(t.root() / "old/payload/manifest.json", "{"); },
       "--previous @/old: payload/manifest.json: manifest damaged",
       {"--previous", "@/old"}},
      {"earlier release's record damaged",
       [&](SmallRelease& t) {
         // The manifest here is valid, so the fault lies in the record alone, whose entry has a
         // path and no digest. The files lie directly in old, hence no "payload/" in the message.
         test::writeTree(t.root() / "old", {{"manifest.json", manifest},
                                            {"earlier-files.json", "[{\"path\": \"A\"}]\n"}});
       },
       "--previous @/old: earlier-files.json: record of earlier releases damaged",
       {"--previous", "@/old"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SmallRelease release;
    c.spoil(release);
    // Taken after the spoiling and before the run, so a difference can only come from the command.
    test::Tree before = test::readTree(release.root());

    auto result = release.run(c.args);
    EXPECT_EQ(result.status, 1);
    // Compares the whole error output, so a progress line printed before the refusal would fail
    // too.
    EXPECT_EQ(result.err, test::refusalLine(c.error, release.root()));
    EXPECT_EQ(result.out, "");
    test::Tree after = test::readTree(release.root());
    EXPECT_EQ(after, before) << test::describeDifference(before, after);
  }
}

// These runs need no game files: the command line alone decides the message. With no options at
// all, --original is the one reported, and an option given last has no value to take.
TEST(PayloadCommandRefusal, BadCommandLines) {
  struct Case {
    std::vector<std::string> argv;
    std::string error;
  };
  const std::vector<Case> cases = {
      {{}, "vh-release: missing option --original (try --help)\n"},
      {{"--original"}, "vh-release: --original needs a value\n"},
      {{"--previous"}, "vh-release: --previous needs a value\n"},
      {{"--frobnicate"}, "vh-release: unknown argument --frobnicate (try --help)\n"},
      {{"--original", "a", "--translated", "b", "--rows", "c", "--docs", "d"},
       "vh-release: missing option --out (try --help)\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv = {VH_RELEASE_BIN, "payload"};
    argv.insert(argv.end(), c.argv.begin(), c.argv.end());
    auto result = runArgs(argv);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, c.error);
  }
  // Help is a success and goes to standard output, unlike the refusals; the text must show how a
  // derived row is written.
  auto help = runArgs({VH_RELEASE_BIN, "payload", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("TARGET <- SOURCE"), std::string::npos);
}

}  // namespace
}  // namespace vh
