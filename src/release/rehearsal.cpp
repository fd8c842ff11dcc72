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

// Runs the patcher on the game folder `folder` with `input` on standard
// input, unpaused, its transcript in the rehearsal's scratch folder.
Result<platform::ProgramResult> runOn(const PatcherRun& patcher, const std::string& folder,
                                      const RehearsalGame& game, const std::string& input) {
  platform::ProgramRun program;
  program.argv = patcher.command;
  program.argv.push_back(folder);
  program.input = input;
  program.env = patcher.env;
  program.env.emplace_back("VHPATCH_NOPAUSE", "1");
  program.transcript = platform::joinPath(game.scratch, "transcript");
  return platform::runProgram(program);
}

// Whether a run ended well with `line`; the error tells how `what` ended.
Status endedWith(const platform::ProgramResult& run, const std::string& what,
                 std::string_view line) {
  if (run.status == 0 && has(run.output, line)) return {};
  return Error{what + " ended with status " + std::to_string(run.status) + " and " +
               lastLine(run.output) + ", not " + quoted(line)};
}

// Whether every target equals the translated game's file `when` (after a
// run, named in the error).
Status targetsTranslated(const RehearsalGame& game, const std::string& when) {
  for (const std::string& target : game.targets) {
    const std::string patched = platform::joinPath(game.game, target);
    if (platform::entryKind(patched) != platform::EntryKind::File) {
      return Error{when + ", " + target + " is missing"};
    }
    auto same = platform::sameFileContent(patched, platform::joinPath(game.translatedDir, target));
    if (!same) return same.error();
    if (!*same) return Error{when + ", " + target + " differs from the translated game's file"};
  }
  return {};
}

// Whether the game folder equals the original game byte for byte again.
Status originalAgain(const RehearsalGame& game) {
  auto difference = treeDifference(game.originalDir, game.game);
  if (!difference) return difference.error();
  if (!difference->empty()) {
    return Error{"after the restore, " + *difference + " (against the original game)"};
  }
  return {};
}

// The steps of the rehearsal of a patcher on the game, each checked before
// the next.
Status rehearseSteps(const PatcherRun& patcher, const std::string& folder,
                     const RehearsalGame& game, const std::string& step,
                     const std::function<void(const std::string&)>& say) {
  auto patch = runOn(patcher, folder, game, "");
  if (!patch) return patch.error();
  if (Status ok = endedWith(*patch, "the patch run", kPatched); !ok) return ok;
  if (Status ok = targetsTranslated(game, "after the patch run"); !ok) return ok;
  say(step + "patched: " + quoted(kPatched) + ", and all " + std::to_string(game.targets.size()) +
      " targets equal the translated game's files");

  auto again = runOn(patcher, folder, game, "R\n");
  if (!again) return again.error();
  if (!has(again->output, kAlreadyPatched)) {
    return Error{"the second run did not say " + quoted(kAlreadyPatched) + " but " +
                 lastLine(again->output)};
  }
  say(step + "second run: " + quoted(kAlreadyPatched));
  if (Status ok = endedWith(*again, "answering R", kRestored); !ok) return ok;
  if (Status ok = originalAgain(game); !ok) return ok;
  say(step + "answered R: " + quoted(kRestored) +
      ", and the folder equals the original game byte for byte");
  return {};
}

// The steps of the rehearsal of an update from the earlier release whose
// patcher is `earlier`.
Status updateSteps(const PatcherRun& earlier, const PatcherRun& patcher, const std::string& folder,
                   const RehearsalGame& game) {
  auto patch = runOn(earlier, folder, game, "");
  if (!patch) return patch.error();
  if (Status ok = endedWith(*patch, "the earlier release's patch run", kPatched); !ok) return ok;

  auto update = runOn(patcher, folder, game, "U\n");
  if (!update) return update.error();
  if (Status ok = endedWith(*update, "answering U", kPatched); !ok) return ok;
  if (Status ok = targetsTranslated(game, "after answering U"); !ok) return ok;
  for (const std::string& path : game.earlierOnly) {
    if (platform::entryKind(platform::joinPath(game.game, path))) {
      return Error{"after answering U, " + path + " is still there (an earlier release added it)"};
    }
  }

  auto restore = runOn(patcher, folder, game, "R\n");
  if (!restore) return restore.error();
  if (Status ok = endedWith(*restore, "answering R", kRestored); !ok) return ok;
  return originalAgain(game);
}

}  // namespace

Status rehearse(const PatcherRun& patcher, const RehearsalGame& game,
                const std::function<void(const std::string&)>& say) {
  const std::string step = "rehearsal (" + patcher.label + "): ";
  auto folder = patcher.folderArgument(game.game);
  Status ok = folder ? rehearseSteps(patcher, *folder, game, step, say) : folder.error();
  if (!ok) return Error{"rehearsal (" + patcher.label + ") failed: " + ok.text()};
  return {};
}

Status rehearseUpdate(const PatcherRun& earlier, const std::string& earlierDir,
                      const PatcherRun& patcher, const RehearsalGame& game,
                      const std::function<void(const std::string&)>& say) {
  say("rehearsal (" + patcher.label + "): the earlier release in " + earlierDir +
      " patches the game, then this one answers U and R");
  auto folder = patcher.folderArgument(game.game);
  Status ok = folder ? updateSteps(earlier, patcher, *folder, game) : folder.error();
  if (!ok) {
    return Error{"rehearsal (" + patcher.label + ") of the update from " + earlierDir +
                 " failed: " + ok.text()};
  }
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
