#pragma once

namespace qel {

// The program's version times 100: the about box shows 0.27, the settings file records 27.
inline constexpr int VersionNumber = 27;

}  // namespace qel
