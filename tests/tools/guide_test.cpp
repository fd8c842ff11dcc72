// `vh-release guide` answered through a pipe, as a team member answers it in
// the console window of a double-click: whole transcripts of the kit's
// vh-release and of its vh-release.exe under Wine. A guided release is the
// full command's, byte for byte and line for line; a dropped folder loses
// its quotes; a wrong answer is asked again with its reason; the run stops
// at the rows when told to, and wherever the input ends.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "process.h"
#include "row_progress_lines.h"
#include "tree.h"

namespace vh {
namespace {

namespace fs = std::filesystem;

// `text` with `before` and `after` around it.
std::string between(const std::string& before, const std::string& text, const std::string& after) {
  std::string out = before;
  out.append(text).append(after);
  return out;
}

const fs::path kKit = VH_RELEASE_KIT;

// One of the kit's release tools, run as its system runs it.
struct Tool {
  const char* program;
  bool windows;

  // A path as a user of the tool's system types it (Wine shows the Linux
  // root as drive Z:).
  std::string path(const fs::path& p) const {
    if (!windows) return p.string();
    std::string text = "Z:" + p.string();
    std::replace(text.begin(), text.end(), '/', '\\');
    return text;
  }
  // A path that holds a space, as the printed command quotes it.
  std::string quoted(const fs::path& p) const {
    return between(windows ? "\"" : "'", path(p), windows ? "\"" : "'");
  }
  // The end of a typed answer: Enter in a Windows console gives CR LF.
  std::string enter() const { return windows ? "\r\n" : "\n"; }

  test::ProcessResult run(std::vector<std::string> args, const std::string& input,
                          const fs::path& tmp) const {
    test::ProcessSpec job;
    if (windows) {
      job.argv = {"/bin/sh", VHPATCH_SOURCE_DIR "/scripts/wine-run.sh", "--prefix",
                  VHPATCH_SOURCE_DIR "/build/wine-prefix"};
    } else {
      job.env["TMPDIR"] = tmp.string();
    }
    job.argv.push_back((kKit / program).string());
    job.argv.insert(job.argv.end(), args.begin(), args.end());
    job.input = input;
    return test::runProcess(job);
  }
};

const Tool kLinux{"vh-release", false};
const Tool kWindows{"vh-release.exe", true};

bool haveWindowsTool() { return fs::exists(kKit / "vh-release.exe"); }
// The full command lays both blank patchers of the kit.
bool haveWindowsBlank() { return fs::exists(kKit / "blank/VH-Multilingual-Patch.exe"); }

const std::string kIntro =
    "Varnholt Multilingual Patch: release guide\n"
    "==========================================\n"
    "This guide asks for three folders and for where to put the release, drafts\n"
    "the release file, and makes the release: the patcher for Windows and for\n"
    "Linux, rehearsed on a copy of your original game. Answer each question by\n"
    "typing a folder's path, or by dragging the folder into this window, then\n"
    "press Enter.\n"
    "\n"
    "  original game    the game folder as released\n"
    "  translated game  the same folder as the patch must leave it\n"
    "  documents        a folder holding LANGUAGE.TXT, README.txt,\n"
    "                   HOW_TO_CREATE_A_NEW_LANGUAGE.txt and MANUAL.txt\n"
    "\n";
const std::string kOriginal = "Original game folder: ";
const std::string kTranslated = "Translated game folder: ";
const std::string kDocuments = "Documents folder: ";
const std::string kGoOn = "Press Enter to make the release, or type S and press Enter to stop: ";
const std::string kStopped =
    "\nStopped: no release was made. The release file stays for the full command.\n";
const std::string kPause = "\nPress Enter to close.";

// A game as released and translated, with its documents, under a folder
// whose names hold spaces and letters beyond ASCII; under Wine, deep enough
// that every path is longer than Windows' MAX_PATH.
class Guided {
 public:
  explicit Guided(const Tool& t) : tool(t) {
    base = dir_.path() / "équipe de tradução";
    if (tool.windows) base = base / std::string(120, 'd') / std::string(110, 'e');
    orig = base / "original game";
    trans = base / "jogo traduzido";
    docs = base / "docs";
    test::copyTree(test::sampleDir() / "original", orig);
    test::copyTree(test::sampleDir() / "patched", trans);
    fs::create_directories(docs);
    for (const char* doc :
         {"LANGUAGE.TXT", "README.txt", "HOW_TO_CREATE_A_NEW_LANGUAGE.txt", "MANUAL.txt"}) {
      fs::copy_file(test::sampleDir() / "payload" / doc, docs / doc);
    }
  }

  const Tool& tool;
  fs::path base, orig, trans, docs;

  std::string out(const fs::path& p) const { return tool.path(p); }
  fs::path defaultOut() const { return base / "jogo traduzido-release"; }

  test::ProcessResult guide(const std::string& input) const {
    return tool.run({"guide"}, input, tmp_.path());
  }

  // The typed answers, each ended by Enter.
  std::string answers(const std::vector<std::string>& lines) const {
    std::string input;
    for (const std::string& line : lines) input += line + tool.enter();
    return input;
  }

  // The draft that `vh-release init` prints for the two folders.
  std::string draft() const {
    auto init = tool.run({"init", "--original", tool.path(orig), "--translated", tool.path(trans)},
                         "", tmp_.path());
    EXPECT_EQ(init.status, 0) << init.err;
    return init.out;
  }

  // The full command's run with the rows of `rows` into `out`.
  test::ProcessResult full(const fs::path& rows, const fs::path& outDir) const {
    return tool.run({"--original", tool.path(orig), "--translated", tool.path(trans), "--rows",
                     tool.path(rows), "--docs", tool.path(docs), "--out", tool.path(outDir)},
                    "", tmp_.path());
  }

  // What the guide shows once the out folder is known: the draft, where it
  // is written and the full command, then the question to go on.
  std::string rowsShown(const fs::path& outDir) const {
    const fs::path rows = outDir.string() + ".txt";
    return "\nThe release file, drafted from the two folders:\n\n" + draft() +
           "\nIt is written to " + tool.path(rows) +
           ".\n"
           "The release reads its rows from there: edit it now if a row needs changing.\n"
           "The full command that makes this release, for later:\n  " +
           tool.path(kKit / tool.program) + " --original " + tool.quoted(orig) + " --translated " +
           tool.quoted(trans) + " --rows " + tool.quoted(rows) + " --docs " + tool.quoted(docs) +
           " --out " + tool.quoted(outDir) + "\n\n" + kGoOn;
  }

  std::string outPrompt(const fs::path& suggested) const {
    return "Out folder for the release [" + tool.path(suggested) + "]: ";
  }

 private:
  test::TempDir dir_;
  test::TempDir tmp_;
};

// The release's own lines with the rows' progress made steady: rows finish
// in any order when several are worked on at once, and each line carries its
// time, so each run of progress lines becomes its rows' targets and sizes in
// order of name (the release tool's tests check the lines themselves).
std::string steadyProgress(const std::string& text) {
  std::string result;
  std::vector<std::string> run;
  auto endRun = [&] {
    std::sort(run.begin(), run.end());
    for (const std::string& r : run) result += "[row] " + r + "\n";
    run.clear();
  };
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) break;
    const std::string line = text.substr(start, end - start);
    if (auto row = test::parseProgressLine(line)) {
      run.push_back(row->target + ": " + row->targetSize + " -> patch " + row->patchSize);
    } else {
      endRun();
      result += line + "\n";
    }
    start = end + 1;
  }
  endRun();
  return result + text.substr(std::min(start, text.size()));
}

std::string doneShown(const Tool& tool, const fs::path& out) {
  return "\nDone. The release is in " + tool.path(out) + ".\nGive players " +
         tool.path(out / "VH-Multilingual-Patch.exe") +
         "\n(players on Linux or Steam Deck: VH-Multilingual-Patch beside it), and publish\n"
         "SHA256SUMS with it so that they can check the file they got.\n" +
         kPause;
}

// The demo game released through the guide and by the full command with
// the same rows: the same transcript around the release's own lines, and
// the same release, byte for byte.
void checkDemoRelease(const Tool& tool) {
  Guided g(tool);
  fs::remove_all(g.orig);
  fs::remove_all(g.trans);
  test::ProcessSpec demo;
  demo.argv = {VH_DEMOGAME, g.orig.string(), g.trans.string()};
  ASSERT_EQ(test::runProcess(demo).status, 0);
  fs::remove_all(g.docs);
  test::copyTree(VHPATCH_SOURCE_DIR "/tools/demo-docs", g.docs);

  const fs::path out = g.defaultOut();
  const fs::path fullRows = g.base / "full rows.txt";
  test::writeFileText(fullRows, g.draft());
  const test::ProcessResult full = g.full(fullRows, out);
  ASSERT_EQ(full.status, 0) << full.err << full.out;
  fs::rename(out, g.base / "full release");

  // Enter alone takes the suggested out folder; Enter at the end closes.
  const auto guided = g.guide(
      g.answers({g.tool.path(g.orig), g.tool.path(g.trans), g.tool.path(g.docs), "", "", ""}));
  EXPECT_EQ(steadyProgress(guided.out),
            steadyProgress(kIntro + kOriginal + kTranslated + kDocuments + g.outPrompt(out) +
                           g.rowsShown(out) + "\n" + full.out + doneShown(tool, out)));
  EXPECT_EQ(guided.err, "");
  EXPECT_EQ(guided.status, 0);
  EXPECT_TRUE(test::readTree(out) == test::readTree(g.base / "full release"));
  EXPECT_EQ(test::readFileText(out.string() + ".txt"), test::readFileText(fullRows));
}

TEST(Guide, ReleasesTheDemoGameAsTheFullCommandDoes) {
  if (!haveWindowsBlank()) GTEST_SKIP() << "no Windows build beside this one";
  checkDemoRelease(kLinux);
}

TEST(Guide, ReleasesTheDemoGameAsTheFullCommandDoesUnderWine) {
  if (!haveWindowsTool()) GTEST_SKIP() << "no Windows build beside this one";
  checkDemoRelease(kWindows);
}

// Folders dropped into the window, with the quotes a drop adds and white
// space around; stopped at the rows, which stay beside the out folder.
void checkDroppedFoldersAndStop(const Tool& tool) {
  Guided g(tool);
  const auto run = g.guide(
      g.answers({between("\"", tool.path(g.orig), "\"  "), between(" '", tool.path(g.trans), "' "),
                 between("\t", tool.path(g.docs), ""), "", " s "}) +
      tool.enter());
  const fs::path out = g.defaultOut();
  EXPECT_EQ(run.out, kIntro + kOriginal + kTranslated + kDocuments + g.outPrompt(out) +
                         g.rowsShown(out) + kStopped + kPause);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_FALSE(fs::exists(out));
  EXPECT_EQ(test::readFileText(out.string() + ".txt"), g.draft());
}

TEST(Guide, DroppedFoldersLoseTheirQuotesAndStopAtTheRows) { checkDroppedFoldersAndStop(kLinux); }

TEST(Guide, DroppedFoldersLoseTheirQuotesAndStopAtTheRowsUnderWine) {
  if (!haveWindowsTool()) GTEST_SKIP() << "no Windows build beside this one";
  checkDroppedFoldersAndStop(kWindows);
}

// Every wrong answer gets its reason in one line and the question again;
// a suggested out folder that is taken gives way to the next free name.
void checkWrongAnswers(const Tool& tool) {
  Guided g(tool);
  const fs::path file = g.base / "notes.txt";
  test::writeFileText(file, "a file");
  fs::create_directories(g.defaultOut() / "old");
  const fs::path taken = g.base / "taken";
  test::writeFileText(g.base / "taken.txt", "rows of an earlier release");
  const fs::path out = g.base / "release";
  const std::string suggested = g.outPrompt(g.base / "jogo traduzido-release-2");
  const std::string p = tool.path(g.base);
  const std::string sep = tool.windows ? "\\" : "/";

  const fs::path inside = g.trans / "SAVE" / "release";
  std::string input;
  // For the original game, the translated game, the documents, the out
  // folder, then the rows and the closing pause.
  for (const std::vector<std::string>& answers : std::vector<std::vector<std::string>>{
           {"", p + sep + "nowhere", tool.path(file), tool.path(g.orig)},
           {between("\"", tool.path(g.orig), "\""), tool.path(g.trans)},
           {tool.path(g.orig), tool.path(g.docs)},
           {tool.path(g.trans), tool.path(file), tool.path(taken), tool.path(inside),
            tool.path(out)},
           {"yes", "S", ""}}) {
    input += g.answers(answers);
  }
  const auto run = g.guide(input);
  EXPECT_EQ(run.out,
            kIntro + kOriginal +
                "Please type the folder's path, or drag the folder into this window.\n" +
                kOriginal + "There is no folder at " + p + sep + "nowhere.\n" + kOriginal +
                tool.path(file) + " is a file, not a folder.\n" + kOriginal + kTranslated +
                "That is the original game folder; give the translated copy.\n" + kTranslated +
                kDocuments + tool.path(g.orig) +
                " is missing LANGUAGE.TXT, README.txt, HOW_TO_CREATE_A_NEW_LANGUAGE.txt and "
                "MANUAL.txt.\n" +
                kDocuments + suggested + tool.path(g.trans) +
                " already holds files; the release needs a new or empty folder.\n" + suggested +
                tool.path(file) + " is a file, not a folder.\n" + suggested +
                tool.path(g.base / "taken.txt") +
                " is already there, where the release file goes; choose another out folder.\n" +
                suggested + tool.path(inside) + " is inside " + tool.path(g.trans) +
                "; choose a folder outside both games.\n" + suggested + g.rowsShown(out) +
                "Press Enter alone to go on, or type S to stop.\n" + kGoOn + kStopped + kPause);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(test::readFileText(g.base / "taken.txt"), "rows of an earlier release");
}

TEST(Guide, AsksAgainAfterAWrongAnswer) { checkWrongAnswers(kLinux); }

TEST(Guide, AsksAgainAfterAWrongAnswerUnderWine) {
  if (!haveWindowsTool()) GTEST_SKIP() << "no Windows build beside this one";
  checkWrongAnswers(kWindows);
}

// A release that the rehearsal refuses ends as the full command's does,
// then waits for Enter too.
void checkRefusedRelease(const Tool& tool) {
  Guided g(tool);
  test::writeFileText(g.orig / "VH-Multilingual-Backup/OLD.TXT", "old");
  const fs::path out = g.base / "release";
  const fs::path rows = g.base / "rows.txt";
  test::writeFileText(rows, g.draft());
  const test::ProcessResult full = g.full(rows, out);
  ASSERT_EQ(full.status, 1);

  const test::Tree before = test::readTree(g.base);
  const auto run = g.guide(g.answers(
      {tool.path(g.orig), tool.path(g.trans), tool.path(g.docs), tool.path(out), "", ""}));
  EXPECT_EQ(steadyProgress(run.out),
            steadyProgress(kIntro + kOriginal + kTranslated + kDocuments +
                           g.outPrompt(g.defaultOut()) + g.rowsShown(out) + "\n" + full.out +
                           "\nNo release was made; the reason is above. The release file stays for "
                           "the full\ncommand.\n" +
                           kPause));
  EXPECT_EQ(run.err, full.err);
  EXPECT_EQ(run.status, 1);
  test::Tree after = test::readTree(g.base);
  EXPECT_EQ(after.erase("release.txt"), 1u);
  EXPECT_TRUE(after == before) << test::describeDifference(before, after);
}

TEST(Guide, ARefusedReleaseWaitsForEnterToo) {
  if (!haveWindowsBlank()) GTEST_SKIP() << "no Windows build beside this one";
  checkRefusedRelease(kLinux);
}

TEST(Guide, ARefusedReleaseWaitsForEnterTooUnderWine) {
  if (!haveWindowsTool()) GTEST_SKIP() << "no Windows build beside this one";
  checkRefusedRelease(kWindows);
}

// The input ends at each question in turn: the run ends there, with status
// 1, nothing more printed and nothing written but the release file it
// reported. At the closing pause, the end of the input closes.
void checkEndOfInput(const Tool& tool) {
  Guided g(tool);
  const fs::path out = g.defaultOut();
  const std::vector<std::string> all = {tool.path(g.orig), tool.path(g.trans), tool.path(g.docs),
                                        "", "S"};
  struct Case {
    std::size_t answered;  // answers given before the input ends
    std::string shown;     // after the introduction
    int status;
    bool rowsWritten;
  };
  const std::string toOut = kOriginal + kTranslated + kDocuments + g.outPrompt(out);
  const Case cases[] = {
      {0, kOriginal, 1, false},
      {1, kOriginal + kTranslated, 1, false},
      {2, kOriginal + kTranslated + kDocuments, 1, false},
      {3, toOut, 1, false},
      {4, toOut + g.rowsShown(out), 1, true},
      {5, toOut + g.rowsShown(out) + kStopped + kPause, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answered);
    const test::Tree before = test::readTree(g.base);
    const auto run =
        g.guide(g.answers(std::vector<std::string>(all.begin(), all.begin() + c.answered)));
    EXPECT_EQ(run.out, kIntro + c.shown);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, c.status);
    test::Tree after = test::readTree(g.base);
    EXPECT_EQ(after.erase("jogo traduzido-release.txt"), c.rowsWritten ? 1u : 0u);
    EXPECT_TRUE(after == before) << test::describeDifference(before, after);
    fs::remove(out.string() + ".txt");
  }
}

TEST(Guide, TheEndOfTheInputEndsTheRunAtEachQuestion) { checkEndOfInput(kLinux); }

TEST(Guide, TheEndOfTheInputEndsTheRunAtEachQuestionUnderWine) {
  if (!haveWindowsTool()) GTEST_SKIP() << "no Windows build beside this one";
  checkEndOfInput(kWindows);
}

// vh-release started with no arguments in a terminal of its own (standard
// input and output both the terminal) starts the guide; Ctrl+D at the first
// question ends it.
TEST(Guide, StartsWithoutArgumentsInATerminalOfItsOwn) {
  const std::string program = (kKit / "vh-release").string();
  int terminal = -1;
  const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string shown;
  bool ended = false;
  char buffer[4096];
  pollfd ready{terminal, POLLIN, 0};
  while (poll(&ready, 1, 20000) > 0) {
    const ssize_t n = read(terminal, buffer, sizeof buffer);
    if (n <= 0) break;  // the program ended and closed the terminal
    shown.append(buffer, static_cast<std::size_t>(n));
    if (!ended && shown.ends_with(kOriginal)) {
      ASSERT_EQ(write(terminal, "\x04", 1), 1);  // the end of the input
      ended = true;
    }
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  close(terminal);
  // The terminal shows each line feed as a carriage return and a line feed.
  std::erase(shown, '\r');
  EXPECT_EQ(shown, kIntro + kOriginal);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
}

// vh-release.exe double-clicked: started with no arguments in a console
// window of its own, it starts the guide; started so in a console that
// another program holds too (a command prompt's), it keeps the usage error.
TEST(Guide, StartsWhenDoubleClickedUnderWine) {
  if (!haveWindowsTool() || !fs::exists(VH_CONSOLE_LAUNCHER)) {
    GTEST_SKIP() << "no Windows build beside this one";
  }
  const Tool launcher{VH_CONSOLE_LAUNCHER, true};
  Guided g(kWindows);
  const fs::path out = g.defaultOut();
  auto start = [&](const char* console) {
    return launcher.run(
        {console, g.tool.path(kKit / "vh-release.exe")},
        g.answers({g.tool.path(g.orig), g.tool.path(g.trans), g.tool.path(g.docs), "", "S", ""}),
        {});
  };
  auto own = start("new");
  EXPECT_EQ(own.out, kIntro + kOriginal + kTranslated + kDocuments + g.outPrompt(out) +
                         g.rowsShown(out) + kStopped + kPause);
  EXPECT_EQ(own.err, "");
  EXPECT_EQ(own.status, 0);
  EXPECT_TRUE(fs::exists(out.string() + ".txt"));

  auto shared = start("shared");
  EXPECT_EQ(shared.out, "");
  EXPECT_EQ(shared.err, "vh-release: missing option --original (try --help)\n");
  EXPECT_EQ(shared.status, 1);
}

// Any other start without arguments keeps the usage error (a pipe is not a
// console of its own), and `guide` takes no argument but --help.
TEST(Guide, OnlyByNameWhenTheConsoleIsShared) {
  test::TempDir tmp;
  for (const Tool* tool : {&kLinux, &kWindows}) {
    if (tool->windows && !haveWindowsTool()) continue;
    SCOPED_TRACE(tool->program);
    auto bare = tool->run({}, "\n", tmp.path());
    EXPECT_EQ(bare.out, "");
    EXPECT_EQ(bare.err, "vh-release: missing option --original (try --help)\n");
    EXPECT_EQ(bare.status, 1);
    auto extra = tool->run({"guide", "--out", "x"}, "", tmp.path());
    EXPECT_EQ(extra.err, "vh-release: unknown argument --out (try --help)\n");
    EXPECT_EQ(extra.status, 1);
    auto help = tool->run({"guide", "--help"}, "", tmp.path());
    EXPECT_EQ(help.out.rfind("Usage: vh-release guide\n", 0), 0u) << help.out;
    EXPECT_EQ(help.status, 0);
    auto usage = tool->run({"--help"}, "", tmp.path());
    EXPECT_NE(usage.out.find("  guide     "), std::string::npos) << usage.out;
  }
}

}  // namespace
}  // namespace vh
