// The table that old bzip2 encoders used to perturb "randomised" blocks.
#pragma once

#include <cstdint>

namespace vh::bzip2 {

/// Gaps between the positions whose lowest bit a randomised block flips.
extern const std::uint16_t kRandomGaps[512];

}  // namespace vh::bzip2
