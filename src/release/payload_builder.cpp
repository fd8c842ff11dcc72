/*
 * Turns the rows of a release into payload files held in memory. Worker threads draw row numbers
 * from a shared counter, and each builds its row alone: read both files, hash them, make the
 * patch, prove it. Once the workers have joined, one thread walks the results in row order, drops
 * repeated patches and only then encodes the manifest, because a dropped patch changes the name
 * its row records. A failed row or an unreadable document ends the build with no payload.
 */
#include "release/payload_builder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

#include "payload/digest.h"
#include "payload/manifest.h"
#include "payload/names.h"
#include "platform/path.h"
#include "platform/platform.h"
#include "release/bsdiff_writer.h"
#include "release/patch_check.h"

namespace vh::release {
namespace {

// One row's part of the payload.
struct RowResult {
  entry manifest;
  Bytes patch;
};

// Runs on several threads at once, so it keeps its results in locals and shares only `fs` and the
// const inputs.
Result<RowResult> buildRow(platform::FileSystem& fs, const ReleaseInputs& inputs,
                           const ReleaseRow& row) {
  auto source = fs.readFile(platform::joinPath(inputs.originalDir, row.source));
  if (!source) return source.error();
  auto target = fs.readFile(platform::joinPath(inputs.translatedDir, row.target));
  if (!target) return target.error();

  auto sourceSha = payload::sha(*source);
  if (!sourceSha) return sourceSha.error();
  auto targetSha = payload::sha(*target);
  if (!targetSha) return targetSha.error();
  RowResult result;
  result.manifest = {row.target,
                     row.source,
                     patchFileName(row.target),
                     std::move(*sourceSha),
                     std::move(*targetSha),
                     static_cast<std::int64_t>(target->size())};
  auto patch = makeBsdiffPatch(*source, *target);
  if (!patch) return Error{row.target + ": " + patch.text()};
  // The digest is read from the manifest because `targetSha` was moved into it above.
  if (Status ok = checkPatch(*source, *patch, result.manifest.DstSha); !ok) {
    return Error{row.target + ": " + ok.text()};
  }
  result.patch = std::move(*patch);
  return result;
}

}  // namespace

Result<std::vector<PayloadFile>> buildPayload(platform::FileSystem& fs, const ReleaseInputs& inputs,
                                              const std::vector<payload::EarlierFile>& earlier,
                                              const ProgressFn& progress, unsigned threads) {
  const std::size_t total = inputs.rows.size();
  std::vector<std::optional<Result<RowResult>>> results(total);
  std::atomic<std::size_t> next{0};
  std::mutex reportLock;
  std::size_t done = 0;

  // Workers take rows in order; each result lands in its row's slot, so the
  // payload does not depend on which worker finished first.
  auto work = [&] {
    // The atomic counter gives each index to one worker: with 3 rows and 2 workers they draw 0, 1
    // and 2, then 3 and 4 end both loops.
    for (std::size_t i = next++; i < total; i = next++) {
      auto start = std::chrono::steady_clock::now();
      results[i] = buildRow(fs, inputs, inputs.rows[i]);
      std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
      // The lock covers the count and the callback together, so `done` rises from call to call; a
      // failed row is counted but not reported.
      std::lock_guard<std::mutex> hold(reportLock);
      ++done;
      if (progress && results[i]->ok()) {
        const RowResult& r = results[i]->value();
        progress({done, total, &inputs.rows[i], static_cast<std::size_t>(r.manifest.DstSize),
                  r.patch.size(), took.count()});
      }
    }
  };
  std::vector<std::thread> workers;
  // The calling thread works too: 4 threads start 3 workers, 0 or 1 starts none.
  for (unsigned t = 1; t < std::max(threads, 1u); ++t) workers.emplace_back(work);
  work();
  for (std::thread& w : workers) w.join();

  std::vector<entry> manifest;
  // Slot 0 is kept for the manifest, whose text is not known yet.
  std::vector<PayloadFile> files(1);
  if (!earlier.empty()) {
    std::string record = payload::encodeEarlierFiles(earlier);
    files.push_back({std::string(payload::kEarlierFilesName), Bytes(record.begin(), record.end())});
  }
  // This is 1, or 2 with the earlier record, so that the search below compares patches with
  // patches only.
  const std::size_t firstPatch = files.size();
  for (auto& slot : results) {
    // Reports the first failed row in row order, whichever failed first in time.
    if (!slot->ok()) return slot->error();
    manifest.push_back(slot->value().manifest);
    // A patch equal byte for byte to an earlier row's is stored once: the
    // row names the earlier file, which the patcher reads again by name.
    Bytes& patch = slot->value().patch;
    auto same = std::find_if(files.begin() + static_cast<std::ptrdiff_t>(firstPatch), files.end(),
                             [&](const PayloadFile& f) { return f.content == patch; });
    if (same != files.end()) {
      manifest.back().Patch = same->name;
    } else {
      files.push_back({manifest.back().Patch, std::move(patch)});
    }
  }
  std::string json = encodeManifest(manifest);
  files[0] = {std::string(payload::kManifestName), Bytes(json.begin(), json.end())};

  for (const payload::AddedFile& added : payload::kAddedFiles) {
    auto content = fs.readFile(platform::joinPath(inputs.docsDir, added.payloadName));
    if (!content) return content.error();
    files.push_back({std::string(added.payloadName), std::move(*content)});
  }
  return files;
}

}  // namespace vh::release
