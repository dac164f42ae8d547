#pragma once

#include <string>

namespace qel {

/// Why a file could not be written, in Japanese (CP932), for an errno value. EMLINK stands for
/// a file with several hard links, which a save refuses.
std::string FileErrorText(int error);

}  // namespace qel
