#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qel {

// Links carry notebook names in upper case, and a case-insensitive file system finds such files
// whatever their case. On a case-sensitive one these give the file actually meant.

/// The one of names that equals wanted with a-z of single-byte characters folded; nothing when
/// none or several do.
std::optional<std::string> UniqueNameIgnoringCase(const std::vector<std::string>& names,
                                                  const std::string& wanted);

/// The CP932 name under which to open fileName: fileName itself unless no file of that exact
/// name exists and its folder holds exactly one regular file whose name matches ignoring the
/// case of a-z; then that file, in the folder as fileName writes it. Entries whose names CP932
/// cannot hold are passed over.
std::string ExistingNameIgnoringCase(const std::string& fileName);

}  // namespace qel
