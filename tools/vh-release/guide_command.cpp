// `vh-release guide`: the release made in a console window, one question at
// a time, for a team member who double-clicked vh-release.exe. The release
// itself is the one the full command makes from the same answers.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/line_reader.h"
#include "command_line.h"
#include "commands.h"
#include "guide_answer.h"
#include "payload/names.h"
#include "platform/path.h"
#include "platform/platform.h"
#include "release/folder_tree.h"
#include "release/kit.h"
#include "release/payload_writer.h"
#include "release/release_check.h"
#include "release/release_draft.h"
#include "release/release_maker.h"
#include "text/text.h"

namespace vh::release {
namespace {

constexpr const char kUsage[] =
    R"(Usage: vh-release guide

Makes the whole release in a conversation: asks for the original game
folder, the translated game folder, the documents folder and the out folder,
one at a time, each checked at once; drafts the release file as vh-release
init does, shows it, writes it beside the out folder and prints the full
command that makes the same release; then, once Enter is pressed, makes the
release exactly as that command does. Every end waits for Enter before the
window closes.

vh-release.exe started with no arguments in a console window of its own (a
double-click in Explorer) starts the guide, and so does vh-release started
with no arguments in a terminal.

)";

constexpr const char kIntro[] =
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

// What is wrong with an answer's path, in one line, or an empty text.
using Check = std::function<std::string(const std::string&)>;

// Compares the text of two paths, without regard to case on Windows. Callers pass paths in the
// cleaned absolute form that askFolder produces, since two spellings of one folder would otherwise
// count as different.
bool samePath(const std::string& a, const std::string& b) {
  if (platform::hostPathStyle() == platform::PathStyle::Windows) return text::equalFold(a, b);
  return a == b;
}

std::string folderProblem(const std::string& path) {
  const auto kind = platform::entryKind(path);
  if (!kind) return "There is no folder at " + path + ".";
  if (kind == platform::EntryKind::File) return path + " is a file, not a folder.";
  // Finding the folder doesn't show that it can be read, so it is listed once here. A folder
  // without access is then refused at its own question and not midway through the release.
  if (auto entries = platform::listEntries(path); !entries) {
    return "Cannot open " + path + ": " + systemMessage(entries.error(), path);
  }
  return {};
}

std::string documentsProblem(const std::string& path) {
  // The folder itself is checked first; otherwise a mistyped path would be reported as a folder
  // lacking its documents.
  if (std::string p = folderProblem(path); !p.empty()) return p;
  std::vector<std::string> missing;
  for (const payload::AddedFile& document : payload::kAddedFiles) {
    // The name must belong to a file: a folder called README.txt counts as missing too. The loop
    // goes on after a miss, so that one answer names all the gaps.
    if (platform::entryKind(platform::joinPath(path, document.payloadName)) !=
        platform::EntryKind::File) {
      missing.emplace_back(document.payloadName);
    }
  }
  if (missing.empty()) return {};
  std::string list = missing.front();
  for (std::size_t i = 1; i < missing.size(); ++i) {
    // The last name is joined with " and ", the ones before it with commas: "A, B and C".
    list += (i + 1 == missing.size() ? " and " : ", ") + missing[i];
  }
  return path + " is missing " + list + ".";
}

// Whether `path` is `folder` or lies inside it.
bool within(const std::string& path, const std::string& folder) {
  if (path.size() < folder.size() || !samePath(path.substr(0, folder.size()), folder)) return false;
  const char separator = platform::hostPathStyle() == platform::PathStyle::Windows ? '\\' : '/';
  // A shared beginning isn't enough: /games/ab starts with /games/a but lies outside it, so a
  // separator must follow. The last test covers a folder that already ends in one, such as the
  // root "/".
  return path.size() == folder.size() || path[folder.size()] == separator ||
         folder.back() == separator;
}

// The release file goes beside the out folder, under its name.
std::string releaseFileOf(const std::string& out) { return out + ".txt"; }

std::string outProblem(const std::string& out) {
  // A root is its own parent. It is refused first because the release file needs a place beside
  // the out folder, and a root has none.
  if (platform::dirPart(out) == out) return out + " is a root folder; choose a folder inside it.";
  // The text from outputFolderProblem serves only as a yes or no here; the guide words the reason
  // itself from the kind of entry it finds.
  if (!outputFolderProblem(out).empty()) {
    if (platform::entryKind(out) != platform::EntryKind::Folder) {
      return out + " is a file, not a folder.";
    }
    return out + " already holds files; the release needs a new or empty folder.";
  }
  // Checked along with the folder, so that a clash shows up while another folder can still be
  // chosen and not when run() writes the file.
  if (platform::entryKind(releaseFileOf(out))) {
    return releaseFileOf(out) +
           " is already there, where the release file goes;"
           " choose another out folder.";
  }
  return {};
}

// A free out folder beside the translated one, named after it.
std::string defaultOut(const std::string& translated) {
  const std::string base = platform::joinPath(platform::dirPart(translated),
                                              platform::lastElement(translated) + "-release");
  std::string out = base;
  // For /g/Game-de this tries /g/Game-de-release, then -release-2 and so on up to -release-99,
  // which is returned untested. That is enough for a suggestion, since askFolder checks it like a
  // typed answer before accepting it.
  for (int n = 2; n < 100 && !outProblem(out).empty(); ++n) out = base + "-" + std::to_string(n);
  return out;
}

// The four folders of a release, as absolute paths.
struct Folders {
  std::string original, translated, docs, out;
};

// Holds the conversation from the first question to the exit status. run() sets the order:
// questions, draft, written release file, confirmation, release. Ends that come with the input
// still open go through close(), so the window stays until Enter; when the input itself has ended,
// run() returns at once.
class Guide {
 public:
  Guide() : console_(platform::realConsole()), lines_(console_) {}

  int run();

 private:
  // Asks until the answer passes `check`, and gives its absolute path, or
  // `fallback` for an empty answer when there is one; nothing at the end
  // of the input.
  std::optional<std::string> askFolder(const std::string& prompt, const Check& check,
                                       const std::string& fallback = {});
  // The four folders, each asked for in turn; nothing at the end of the
  // input.
  std::optional<Folders> askFolders();
  // Whether to make the release: true for Enter, false for S; nothing at
  // the end of the input.
  std::optional<bool> askToGoOn();
  // Makes the release as the full command does, and ends the run.
  int release(const ReleaseRequest& request, const Kit& kit);
  // Tells why the run can't go on, then ends it.
  int refuse(const std::string& reason);
  // The closing pause, then the exit status to end with.
  int close(int status);
  void write(const std::string& text) { console_.write(text); }

  // Must stay declared before lines_, which is built from it: members are initialized in the order
  // of declaration.
  platform::Console& console_;
  LineReader lines_;
};

std::optional<std::string> Guide::askFolder(const std::string& prompt, const Check& check,
                                            const std::string& fallback) {
  // Each answer that fails prints one line and brings the prompt back. The loop ends with an
  // accepted path or with the end of the input, so callers never see a bad path.
  while (true) {
    write(prompt);
    std::optional<std::string> line = lines_.readLine();
    if (!line) return std::nullopt;
    std::string answer = cleanAnswer(*line);
    // The fallback replaces an empty answer before the checks, so it passes through them like
    // typed text. Without a fallback the answer stays empty and the question is repeated.
    if (answer.empty()) answer = fallback;
    if (answer.empty()) {
      write("Please type the folder's path, or drag the folder into this window.\n");
      continue;
    }
    auto absolute = platform::absolutePath(answer);
    if (!absolute) {
      write(absolute.text() + "\n");
      continue;
    }
    // The check gets the same cleaned path that is returned, so what was tested is what the
    // release uses later.
    const std::string path = platform::cleanPath(*absolute);
    if (std::string problem = check(path); !problem.empty()) {
      write(problem + "\n");
      continue;
    }
    return path;
  }
}

std::optional<Folders> Guide::askFolders() {
  Folders f;
  auto original = askFolder("Original game folder: ", folderProblem);
  if (!original) return std::nullopt;
  f.original = *original;
  auto translated =
      askFolder("Translated game folder: ", [&](const std::string& path) -> std::string {
        // Compared before the folder is looked at, because the original has just passed
        // folderProblem and would pass again. The lambda reads f.original by reference, so that
        // field must be filled in before this question.
        if (samePath(path, f.original)) {
          return "That is the original game folder; give the translated copy.";
        }
        return folderProblem(path);
      });
  if (!translated) return std::nullopt;
  f.translated = *translated;
  auto docs = askFolder("Documents folder: ", documentsProblem);
  if (!docs) return std::nullopt;
  f.docs = *docs;
  // The release and its release file must leave both games as they are.
  const std::string suggested = defaultOut(f.translated);
  // The suggestion is shown in brackets and also passed as the fallback, so Enter alone takes
  // exactly the folder shown.
  auto out = askFolder(
      "Out folder for the release [" + suggested + "]: ",
      [&](const std::string& path) -> std::string {
        if (std::string problem = outProblem(path); !problem.empty()) return problem;
        for (const std::string* game : {&f.original, &f.translated}) {
          // Both games are tested, because a translated copy may itself lie inside the original.
          // In that case the suggestion beside it is refused here as well, and the user must type
          // another folder.
          if (within(path, *game)) {
            return path + " is inside " + *game + "; choose a folder outside both games.";
          }
        }
        return {};
      },
      suggested);
  if (!out) return std::nullopt;
  f.out = *out;
  return f;
}

std::optional<bool> Guide::askToGoOn() {
  while (true) {
    write("Press Enter to make the release, or type S and press Enter to stop: ");
    std::optional<std::string> line = lines_.readLine();
    if (!line) return std::nullopt;
    const std::string answer = cleanAnswer(*line);
    // cleanAnswer trims first, so a line of spaces also counts as Enter alone.
    if (answer.empty()) return true;
    // Either case of the letter stops. Other text is asked about again, so a stray word doesn't
    // start the release.
    if (text::equalFold(answer, "S")) return false;
    write("Press Enter alone to go on, or type S to stop.\n");
  }
}

int Guide::release(const ReleaseRequest& request, const Kit& kit) {
  write("\n");
  // Progress lines go to the console through write, which adds the line end. The second callback
  // is complain, so what it is given goes to standard error with the program's name in front.
  const int status =
      makeRelease(platform::realFileSystem(), request, kit,
                  {[this](const std::string& line) { write(line + "\n"); }, complain});
  if (status != 0) {
    write(
        "\nNo release was made; the reason is above. The release file stays for the full\n"
        "command.\n");
    // The status of makeRelease is passed through unchanged, so a script that started the guide
    // sees the same exit status as from the release itself.
    return close(status);
  }
  write("\nDone. The release is in " + request.payload.outDir + ".\nGive players " +
        platform::joinPath(request.payload.outDir, kWindowsPatcherName) +
        "\n(players on Linux or Steam Deck: " + kLinuxPatcherName +
        " beside it), and publish\nSHA256SUMS with it so that they can check the file they got.\n");
  return close(0);
}

// The reason is printed before the pause, so that it can be read while the window is still open.
int Guide::refuse(const std::string& reason) {
  complain(reason);
  return close(1);
}

// Whatever is typed is ignored, and the end of the input is as good as Enter, so this can't hold
// up a run without a user. Callers return the result directly to end with the status they gave.
int Guide::close(int status) {
  write("\nPress Enter to close.");
  (void)lines_.readLine();
  return status;
}

int Guide::run() {
  write(kIntro);
  // The kit and the program's own path are fetched before the first question, so that a setup that
  // can't make a release ends before the user has given four answers.
  auto kit = thisKit();
  if (!kit) return refuse(kit.text());
  auto self = platform::executablePath();
  if (!self) return refuse("cannot find my own location: " + self.text());
  auto folders = askFolders();
  // The input has ended, so there is nobody to wait for: this returns 1 without the closing pause.
  if (!folders) return 1;

  auto draft = draftReleaseFile(folders->original, folders->translated);
  if (!draft) return refuse(draft.text());
  const std::string rows = releaseFileOf(folders->out);
  platform::FileSystem& fs = platform::realFileSystem();
  // The out folder may be new and so may its parent, which has to exist before a file can be
  // written beside the out folder.
  Status written = fs.makeDirs(platform::dirPart(rows));
  // The write is exclusive because outProblem looked for this file earlier, and one may have
  // appeared since. If making the folder failed, the write is skipped and the same status carries
  // the reason.
  if (written) written = fs.writeFile(rows, asBytes(*draft), {.exclusive = true});
  if (!written) return refuse(written.text());
  // The paths are absolute, so the folders mean the same from whatever directory the command is
  // run later. commandLine quotes each argument for the host's shell where its characters need it.
  const std::string command =
      commandLine(platform::hostPathStyle(),
                  {*self, "--original", folders->original, "--translated", folders->translated,
                   "--rows", rows, "--docs", folders->docs, "--out", folders->out});
  write("\nThe release file, drafted from the two folders:\n\n" + *draft + "\nIt is written to " +
        rows +
        ".\n"
        "The release reads its rows from there: edit it now if a row needs changing.\n"
        "The full command that makes this release, for later:\n  " +
        command + "\n\n");

  // The release gets the path of the release file and not the draft text, so edits saved during
  // this pause take effect.
  auto goOn = askToGoOn();
  if (!goOn) return 1;
  if (!*goOn) {
    write("\nStopped: no release was made. The release file stays for the full command.\n");
    // Stopping by choice ends with 0, unlike the end of the input above, which ends with 1.
    return close(0);
  }
  // The thread count is the number of processors, the same value that threadCount gives when
  // --threads is left out, so the printed command needs no such option.
  return release({{folders->original, folders->translated, rows, folders->docs, folders->out,
                   platform::processorCount()},
                  false},
                 *kit);
}

}  // namespace

int guideCommand(const std::vector<std::string>& args) {
  // No options are declared, so anything but --help or -h is refused here, before the guide writes
  // to the console or asks a question.
  auto options = parseOptions(args, {}, {});
  if (auto status = earlyExit(options, kUsage, complain)) return *status;
  return Guide().run();
}

}  // namespace vh::release
