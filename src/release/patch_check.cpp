/*
 * Rebuilds the target in memory and compares digests, so that a patch which applies without error
 * but gives other bytes is refused too.
 */
#include "release/patch_check.h"

#include <string>

#include "bspatch/bspatch.h"
#include "payload/digest.h"

namespace vh::release {

Status checkPatch(ByteView source, ByteView patch, std::string_view expectedSha) {
  Result<Bytes> rebuilt = bspatch(source, patch);
  if (!rebuilt) return Error{"the patch does not apply: " + rebuilt.text()};
  auto digest = payload::sha(*rebuilt);
  if (!digest) return digest.status();
  if (*digest != expectedSha) {
    return Error{"the patch does not rebuild the target (digest differs)"};
  }
  return {};
}

}  // namespace vh::release
