/*
 * Formats one finished row as a progress line, with sizes scaled by powers of 1024.
 */
#include "release/row_progress.h"

#include <cstdio>

namespace vh::release {
namespace {

std::string humanSize(std::size_t bytes) {
  char text[32];
  // The unit is chosen before rounding: 1536 bytes give "1.5 KB", but 1048575 bytes, one short of
  // a megabyte, give "1024.0 KB".
  if (bytes >= 1024 * 1024) {
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
  } else if (bytes >= 1024) {
    std::snprintf(text, sizeof text, "%.1f KB", static_cast<double>(bytes) / 1024.0);
  } else {
    std::snprintf(text, sizeof text, "%zu bytes", bytes);
  }
  return text;
}

}  // namespace

std::string rowProgressLine(const RowDone& r) {
  char counts[48], seconds[32];
  std::snprintf(counts, sizeof counts, "[%2zu/%zu] ", r.done, r.total);
  std::snprintf(seconds, sizeof seconds, " (%.1f s)", r.seconds);
  return counts + r.row->target + ": " + humanSize(r.targetSize) + " -> patch " +
         humanSize(r.patchSize) + seconds;
}

}  // namespace vh::release
