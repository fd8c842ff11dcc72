// The host's path conventions.
#include "platform/platform.h"

namespace vh::platform {

PathStyle hostPathStyle() { return PathStyle::Posix; }

}  // namespace vh::platform
