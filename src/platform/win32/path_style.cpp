/*
 * Fixes the host's path style at Windows, with no runtime check.
 */
#include "platform/platform.h"

namespace vh::platform {

PathStyle hostPathStyle() { return PathStyle::Windows; }

}  // namespace vh::platform
