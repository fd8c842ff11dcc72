// The line that says a row's patch is done, as the release tools print it.
#pragma once

#include <string>

#include "release/payload_builder.h"

namespace vh::release {

/// "[ 3/12] TARGET: 1.5 MB -> patch 20.3 KB (0.4 s)": the rows done so far
/// and in all, the row's target, the target's size, the patch's size and
/// the time the row took. Sizes of 1024 bytes and more in KB or MB with one
/// decimal, smaller ones in bytes.
std::string rowProgressLine(const RowDone& row);

}  // namespace vh::release
