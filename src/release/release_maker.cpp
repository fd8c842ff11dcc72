#include "release/release_maker.h"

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

// The patcher runs of the rehearsal, each on a copy of the original game
// (copied once: every rehearsal leaves it as the original again). The copy
// lies beside the out folder, on its disk: a large game may not fit in the
// system's temporary folder, which may be memory or missing altogether.
Status rehearseAll(const PayloadRequest& request, const ReleaseInputs& inputs,
                   const std::string& staging, const std::string& wine, const Console& console,
                   bool rehearseWindows) {
  auto place = rehearsalFolderFor(request.outDir);
  if (!place) return place.error();
  ScratchFolder scratch(*place);
  if (!scratch.path()) return scratch.path().error();
  const std::string& folder = *scratch.path();
  console.say("rehearsal: copying the original game into " + folder);
  RehearsalGame game{
      request.originalDir, request.translatedDir, {}, platform::joinPath(folder, "game"), folder};
  for (const auto& row : inputs.rows) game.targets.push_back(row.target);
  if (Status ok = copyTree(request.originalDir, game.game); !ok) return ok;

  const std::string windows = platform::joinPath(staging, kWindowsPatcherName);
  if (onWindows()) {
    console.say(kLinuxNotRehearsed);
    // Windows starts no program whose path is longer than MAX_PATH, as the
    // out folder's may be; the temporary folder's is short, and the copy
    // run there is the release's file byte for byte.
    ScratchFolder programFolder(treeSize(staging));
    if (!programFolder.path()) return programFolder.path().error();
    const std::string copy = platform::joinPath(*programFolder.path(), kWindowsPatcherName);
    if (Status ok = platform::copyFile(windows, copy); !ok) return ok;
    return rehearse(windowsPatcher(copy), game, console.say);
  }
  const std::string linux = platform::joinPath(staging, kLinuxPatcherName);
  if (Status ok = rehearse(linuxPatcher(linux), game, console.say); !ok) return ok;
  if (rehearseWindows) {
    return rehearse(windowsPatcherUnderWine(windows, wine), game, console.say);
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
  if (Status ok = rehearseAll(asked, made.inputs, *staging, wine, console, request.rehearseWindows);
      !ok) {
    (void)fs.removeTree(*staging);
    return refuse({ok.text()});
  }
  if (Status ok = moveIntoPlace(fs, *staging, asked.outDir); !ok) return refuse({ok.text()});
  console.say("release written to " + asked.outDir + ": " + kWindowsPatcherName + ", " +
              kLinuxPatcherName + ", payload/ and SHA256SUMS");
  return 0;
}

}  // namespace vh::release
