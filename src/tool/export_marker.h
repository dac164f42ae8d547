#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

// Every folder that an export makes holds this file: it tells a later export that the folder is
// its own to replace, which notebook it came from, and the page files in page order (their names
// follow the pages' IDs, so import takes the order from here).
inline constexpr const char* kExportMarkerName = ".qeltool-export";

struct ExportMarker {
  std::string notebook;                // the notebook file, every link resolved; "-" for a stream
  std::vector<std::string> pageFiles;  // in page order
};

std::string ExportMarkerContent(const ExportMarker& marker);

/// The marker of content; nothing when content is no marker.
std::optional<ExportMarker> ReadExportMarker(std::string_view content);

/// The marker in the folder (an OS path); nothing when the folder holds none as a regular file.
/// Never follows a symbolic link and never waits on a special file.
std::optional<ExportMarker> ReadExportMarkerIn(const std::string& folder);

}  // namespace qel
