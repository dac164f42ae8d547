#pragma once

#include <string>

namespace qel {

// Edits of a mimeapps.list file (its UTF-8 bytes). Only the one line of mimeType in the group
// "[Default Applications]" changes; every other line stays byte for byte.

// Makes desktopId the first choice for mimeType; other applications already listed for it stay
// behind it. Adds the line, and the group, when missing.
std::string SetDefaultApplication(const std::string& list, const std::string& mimeType,
                                  const std::string& desktopId);

// Takes desktopId out of the defaults of mimeType, and the line when nothing is left on it. A
// list without it comes back unchanged.
std::string RemoveDefaultApplication(const std::string& list, const std::string& mimeType,
                                     const std::string& desktopId);

}  // namespace qel
