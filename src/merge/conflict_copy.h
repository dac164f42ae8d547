#pragma once

#include <string_view>

namespace qel {

/// Whether the file name candidate (a name without folder) is one that a sync tool gives the
/// losing version of the notebook named notebook (also without folder) when two machines saved
/// it at once: "NAME.sync-conflict-YYYYMMDD-HHMMSS-DEVICE.qel", or "NAME (… conflicted copy
/// …).qel" and the like. The extension as the notebook's.
bool IsConflictCopyName(std::string_view candidate, std::string_view notebook);

}  // namespace qel
