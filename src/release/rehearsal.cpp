/*
 * Plays a finished patcher through patching and restoring on a copy of the game. rehearse() runs
 * the program twice and judges it by its exit status, its closing lines and the files on disk.
 * What differs between a direct run and one under Wine sits in PatcherRun: the command, the
 * environment and the way the game folder is spelled. The steps build on each other, as the second
 * run needs the game that the first one patched.
 */
#include "release/rehearsal.h"

#include <string_view>

#include "payload/names.h"
#include "platform/path.h"
#include "platform/platform.h"
#include "release/folder_tree.h"

namespace vh::release {
namespace {

constexpr std::string_view kPatched = payload::kPatchedLine;
constexpr std::string_view kAlreadyPatched = payload::kAlreadyPatchedLine;
constexpr std::string_view kRestored = payload::kRestoredLine;

// A text between double quotes.
std::string quoted(std::string_view text) {
  std::string out(1, '"');
  out.append(text);
  out.push_back('"');
  return out;
}

// The last line that holds something, to show why a run went wrong.
std::string lastLine(const std::string& output) {
  // Trailing line ends and spaces are skipped first. For "a\nDone.\r\n" the end is index 6, the
  // line feed before it is at 1, and the text from 2 to 6 is "Done.". Without an earlier line feed
  // the line starts at 0.
  std::size_t end = output.find_last_not_of("\r\n ");
  if (end == std::string::npos) return "(no output)";
  std::size_t start = output.rfind('\n', end);
  start = start == std::string::npos ? 0 : start + 1;
  return quoted(std::string_view(output).substr(start, end + 1 - start));
}

// Whether the output holds `line` as a line of its own.
bool has(const std::string& output, std::string_view line) {
  // The line feeds on both sides keep a longer line that merely contains the text from matching. A
  // match thus needs a line feed directly before and directly after the text.
  std::string needle(1, '\n');
  needle.append(line);
  needle.push_back('\n');
  return output.find(needle) != std::string::npos;
}

}  // namespace

// An early return leaves the game folder as the patcher left it. After a failure the folder may be
// half patched, and another rehearsal needs a new copy.
Status rehearse(const PatcherRun& patcher, const RehearsalGame& game,
                const std::function<void(const std::string&)>& say) {
  const std::string step = "rehearsal (" + patcher.label + "): ";
  const std::string failed = "rehearsal (" + patcher.label + ") failed: ";
  auto folder = patcher.folderArgument(game.game);
  if (!folder) return Error{failed + folder.text()};
  auto run = [&](const std::string& input) {
    platform::ProgramRun program;
    program.argv = patcher.command;
    program.argv.push_back(*folder);
    program.input = input;
    program.env = patcher.env;
    program.env.emplace_back("VHPATCH_NOPAUSE", "1");
    program.transcript = platform::joinPath(game.scratch, "transcript");
    return platform::runProgram(program);
  };

  auto patch = run("");
  if (!patch) return Error{failed + patch.text()};
  // Both signs are needed: a zero status alone would not show that the patcher took the path to a
  // patched game.
  if (patch->status != 0 || !has(patch->output, kPatched)) {
    return Error{failed + "the patch run ended with status " + std::to_string(patch->status) +
                 " and " + lastLine(patch->output) + ", not " + quoted(kPatched)};
  }
  for (const std::string& target : game.targets) {
    const std::string patched = platform::joinPath(game.game, target);
    // Tested before the comparison so that a target which was never written is reported as
    // missing, not as a read error.
    if (platform::entryKind(patched) != platform::EntryKind::File) {
      return Error{failed + "after the patch run, " + target + " is missing"};
    }
    auto same = platform::sameFileContent(patched, platform::joinPath(game.translatedDir, target));
    if (!same) return Error{failed + same.text()};
    if (!*same) {
      return Error{failed + "after the patch run, " + target +
                   " differs from the translated game's file"};
    }
  }
  say(step + "patched: " + quoted(kPatched) + ", and all " + std::to_string(game.targets.size()) +
      " targets equal the translated game's files");

  // The one answer in the input asks for the restore, so this run covers both the recognition of a
  // patched game and the way back.
  auto again = run("R\n");
  if (!again) return Error{failed + again.text()};
  // Looked at before the status, so that the error tells an unrecognised game from a failed
  // restore. Both checks read the output of the same run.
  if (!has(again->output, kAlreadyPatched)) {
    return Error{failed + "the second run did not say " + quoted(kAlreadyPatched) + " but " +
                 lastLine(again->output)};
  }
  say(step + "second run: " + quoted(kAlreadyPatched));
  if (again->status != 0 || !has(again->output, kRestored)) {
    return Error{failed + "answering R ended with status " + std::to_string(again->status) +
                 " and " + lastLine(again->output) + ", not " + quoted(kRestored)};
  }
  // The whole folder is compared here, not just the listed targets, because a restore must also
  // undo what lies outside that list, such as files the patcher added.
  auto difference = treeDifference(game.originalDir, game.game);
  if (!difference) return Error{failed + difference.text()};
  if (!difference->empty()) {
    return Error{failed + "after the restore, " + *difference + " (against the original game)"};
  }
  say(step + "answered R: " + quoted(kRestored) +
      ", and the folder equals the original game byte for byte");
  return {};
}

namespace {

// A patcher that runs on this system, given the folder as it was given.
PatcherRun directRun(std::string label, const std::string& path) {
  return {std::move(label), {path}, {}, [](const std::string& folder) -> Result<std::string> {
            return folder;
          }};
}

}  // namespace

PatcherRun linuxPatcher(const std::string& path) { return directRun("Linux", path); }

PatcherRun windowsPatcher(const std::string& path) { return directRun("Windows", path); }

PatcherRun windowsPatcherUnderWine(const std::string& path, const std::string& wine) {
  PatcherRun run;
  run.label = "Windows";
  run.command = {wine, path};
  // "-all" turns off Wine's debug messages. The empty override disables mscoree and mshtml, for
  // which Wine may otherwise offer to install Mono and Gecko, a prompt that would hold up an
  // unattended run.
  run.env = {{"WINELOADER", wine}, {"WINEDEBUG", "-all"}, {"WINEDLLOVERRIDES", "mscoree,mshtml="}};
  // Wine shows the root of the Linux file system as drive Z:.
  run.folderArgument = [](const std::string& folder) -> Result<std::string> {
    // The drive can only go before an absolute path: "/tmp/game" becomes "Z:\tmp\game", whereas a
    // relative path would depend on the current folder of that drive.
    auto absolute = platform::absolutePath(folder);
    if (!absolute) return absolute.error();
    return "Z:" + platform::fromSlash(platform::PathStyle::Windows, *absolute);
  };
  return run;
}

std::string findWine() {
  std::vector<std::string> candidates;
  if (std::optional<std::string> path = platform::getEnv("PATH")) {
    std::string_view rest = *path;
    while (!rest.empty()) {
      std::size_t colon = rest.find(':');
      std::string_view dir = rest.substr(0, colon);
      // An empty element, as between the colons of "/a::/b", is skipped; it would otherwise stand
      // for the current folder.
      if (!dir.empty()) candidates.push_back(platform::joinPath(dir, "wine64"));
      // After the last element the rest becomes empty, which ends the loop. The views point into
      // `path`, which outlives them, while the candidates are strings of their own.
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
  }
  // Debian 12 keeps the 64-bit loader outside the PATH.
  for (const char* known :
       {"/usr/lib/wine/wine64", "/usr/bin/wine64", "/usr/lib/x86_64-linux-gnu/wine/wine64"}) {
    candidates.emplace_back(known);
  }
  // A link on the PATH is followed here: it is the system's, not the game's.
  for (const std::string& candidate : candidates) {
    // The first candidate that exists wins, so the PATH comes before the fixed places.
    if (platform::entryKind(candidate)) return candidate;
  }
  return {};
}

}  // namespace vh::release
