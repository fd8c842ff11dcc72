#include "release/release_maker.h"

#include <set>
#include <vector>

#include "payload/laid_payload.h"
#include "payload/names.h"
#include "platform/path.h"
#include "platform/platform.h"
#include "release/checksums.h"
#include "release/folder_tree.h"
#include "release/payload_builder.h"
#include "release/payload_writer.h"
#include "release/rehearsal.h"
#include "release/row_progress.h"
#include "release/scratch_folder.h"
#include "text/text.h"

namespace vh::release {
namespace {

// The Linux patcher runs only on Linux. On Windows the tool rehearses the
// .exe itself and only lays the Linux patcher, which it says in this line.
constexpr char kLinuxNotRehearsed[] =
    "The Linux patcher is laid but not rehearsed: it runs only on Linux.";

bool onWindows() { return platform::hostPathStyle() == platform::PathStyle::Windows; }

// A blank patcher of the kit, checked by laying an empty payload into it.
Result<Bytes> readBlank(platform::FileSystem& fs, const std::string& path) {
  if (!platform::entryKind(path)) return Error{"blank patcher missing from the kit: " + path};
  auto blank = fs.readFile(path);
  if (!blank) return blank.error();
  if (auto laid = payload::layPayload(*blank, {}); !laid) return Error{path + ": " + laid.text()};
  return blank;
}

// The patchers of the system that rehearses them: `run` tells how to run
// one, once `place` has put it where it may run under the name given.
struct SystemPatchers {
  std::string fileName;  ///< the patcher's name in a release's out folder
  std::function<PatcherRun(const std::string&)> run;
  std::function<Result<std::string>(const std::string& path, const std::string& name)> place;
};

// The rehearsal of this release's patcher of one system, then the update
// from each earlier release whose folder holds its patcher of that system.
Status rehearseSystem(const SystemPatchers& system, const std::string& staging,
                      const std::vector<std::string>& previousDirs, const RehearsalGame& game,
                      const Console& console) {
  auto placed = system.place(platform::joinPath(staging, system.fileName), system.fileName);
  if (!placed) return placed.error();
  const PatcherRun patcher = system.run(*placed);
  if (Status ok = rehearse(patcher, game, console.say); !ok) return ok;
  for (std::size_t i = 0; i < previousDirs.size(); ++i) {
    const std::string& dir = previousDirs[i];
    const std::string file = platform::joinPath(dir, system.fileName);
    if (platform::entryKind(file) != platform::EntryKind::File) {
      console.say("rehearsal (" + patcher.label + "): " + dir + " holds no " + system.fileName +
                  ", so the update from it is not rehearsed");
      continue;
    }
    auto earlier = system.place(file, "earlier-" + std::to_string(i + 1) + "-" + system.fileName);
    if (!earlier) return earlier.error();
    if (Status ok = rehearseUpdate(system.run(*earlier), dir, patcher, game, console.say); !ok) {
      return ok;
    }
  }
  return {};
}

// What the earlier releases added that this release neither targets nor
// adds, by the patcher's rule for names.
std::vector<std::string> earlierOnly(const MadePayload& made) {
  std::set<std::string> ours;
  for (const ReleaseRow& row : made.inputs.rows) ours.insert(text::foldKey(row.target));
  for (const payload::AddedFile& file : payload::kAddedFiles) {
    ours.insert(text::foldKey(file.gamePath));
  }
  std::vector<std::string> only;
  for (const payload::EarlierFile& file : made.earlier) {
    if (ours.count(text::foldKey(file.path)) == 0 && (only.empty() || only.back() != file.path)) {
      only.push_back(file.path);
    }
  }
  return only;
}

// A patcher that runs where it lies, under any name.
Result<std::string> inPlace(const std::string& path, const std::string&) { return path; }

// The patcher runs of the rehearsal, each on a copy of the original game
// (copied once: every rehearsal leaves it as the original again). The copy
// lies beside the out folder, on its disk: a large game may not fit in the
// system's temporary folder, which may be memory or missing altogether.
Status rehearseAll(const PayloadRequest& request, const MadePayload& made,
                   const std::string& staging, const std::string& wine, const Console& console,
                   bool rehearseWindows) {
  auto place = rehearsalFolderFor(request.outDir);
  if (!place) return place.error();
  ScratchFolder scratch(*place);
  if (!scratch.path()) return scratch.path().error();
  const std::string& folder = *scratch.path();
  console.say("rehearsal: copying the original game into " + folder);
  RehearsalGame game{
      request.originalDir, request.translatedDir, {}, platform::joinPath(folder, "game"), folder,
      earlierOnly(made)};
  for (const auto& row : made.inputs.rows) game.targets.push_back(row.target);
  if (Status ok = copyTree(request.originalDir, game.game); !ok) return ok;
  const std::vector<std::string>& previous = request.previousDirs;

  if (onWindows()) {
    console.say(kLinuxNotRehearsed);
    // Windows starts no program whose path is longer than MAX_PATH, as the
    // out folder's may be; the temporary folder's is short, and each copy
    // run there is its release's file byte for byte.
    ScratchFolder programFolder(treeSize(staging) * (1 + previous.size()));
    if (!programFolder.path()) return programFolder.path().error();
    auto copied = [&](const std::string& path, const std::string& name) -> Result<std::string> {
      const std::string copy = platform::joinPath(*programFolder.path(), name);
      if (Status ok = platform::copyFile(path, copy); !ok) return ok.error();
      return copy;
    };
    return rehearseSystem({kWindowsPatcherName, windowsPatcher, copied}, staging, previous, game,
                          console);
  }
  if (Status ok = rehearseSystem({kLinuxPatcherName, linuxPatcher, inPlace}, staging, previous,
                                 game, console);
      !ok) {
    return ok;
  }
  if (rehearseWindows) {
    auto underWine = [&](const std::string& path) { return windowsPatcherUnderWine(path, wine); };
    return rehearseSystem({kWindowsPatcherName, underWine, inPlace}, staging, previous, game,
                          console);
  }
  return {};
}

// Everything that can be refused before any work: one line per problem.
std::vector<std::string> requestProblems(platform::FileSystem& fs, const ReleaseRequest& request,
                                         const Kit& kit, Bytes& windowsBlank, Bytes& linuxBlank,
                                         std::string& wine) {
  std::vector<std::string> problems = folderProblems(request.payload);
  for (auto [path, bytes] :
       {std::pair{&kit.windowsBlank, &windowsBlank}, std::pair{&kit.linuxBlank, &linuxBlank}}) {
    auto blank = readBlank(fs, *path);
    if (blank) {
      *bytes = std::move(*blank);
    } else {
      problems.push_back(blank.text());
    }
  }
  if (request.rehearseWindows && !onWindows()) {
    wine = findWine();
    if (wine.empty()) {
      problems.push_back(
          "--rehearse-windows: Wine was not found (no wine64 on the PATH or in "
          "/usr/lib/wine)");
    }
  }
  return problems;
}

}  // namespace

int makeRelease(platform::FileSystem& fs, const ReleaseRequest& request, const Kit& kit,
                const Console& console) {
  const PayloadRequest& asked = request.payload;
  auto refuse = [&](const std::vector<std::string>& problems) {
    for (const std::string& p : problems) console.complain(p);
    return 1;
  };
  Bytes windowsBlank, linuxBlank;
  std::string wine;
  if (auto problems = requestProblems(fs, request, kit, windowsBlank, linuxBlank, wine);
      !problems.empty()) {
    return refuse(problems);
  }
  MadePayload made =
      makePayload(fs, asked, [&](const RowDone& row) { console.say(rowProgressLine(row)); });
  if (!made.problems.empty()) return refuse(made.problems);
  std::vector<PayloadFile>& files = made.files;
  console.say("payload made: " + std::to_string(files.size()) + " files for " +
              std::to_string(made.inputs.rows.size()) + " rows");

  std::vector<payload::StoreFile> store;
  for (const PayloadFile& f : files) store.push_back({payload::storeName(f.name), f.content});
  auto windows = payload::layPayload(windowsBlank, store);
  if (!windows) return refuse({kit.windowsBlank + ": " + windows.text()});
  auto linux = payload::layPayload(linuxBlank, store);
  if (!linux) return refuse({kit.linuxBlank + ": " + linux.text()});
  console.say("payload laid into " + std::string(kWindowsPatcherName) + " and " +
              kLinuxPatcherName);

  std::vector<PayloadFile> out;
  out.push_back({kWindowsPatcherName, std::move(*windows)});
  out.push_back({kLinuxPatcherName, std::move(*linux), true});
  for (PayloadFile& f : files) out.push_back({"payload/" + f.name, std::move(f.content)});
  auto sums = sha256Sums(out);
  if (!sums) return refuse({sums.text()});
  out.push_back({"SHA256SUMS", Bytes(sums->begin(), sums->end())});

  auto staging = writeStagingFolder(fs, out, asked.outDir);
  if (!staging) return refuse({staging.text()});
  if (Status ok = rehearseAll(asked, made, *staging, wine, console, request.rehearseWindows); !ok) {
    (void)fs.removeTree(*staging);
    return refuse({ok.text()});
  }
  if (Status ok = moveIntoPlace(fs, *staging, asked.outDir); !ok) return refuse({ok.text()});
  console.say("release written to " + asked.outDir + ": " + kWindowsPatcherName + ", " +
              kLinuxPatcherName + ", payload/ and SHA256SUMS");
  return 0;
}

}  // namespace vh::release
