/*
 * Finds the file a name means when only its letter case differs from the one on disk. The exact
 * name is tried first; only if it does not exist is its folder listed and searched for a single
 * match.
 */
#include "text/file_name_case.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>

#include "text/errors.h"
#include "text/os_path.h"
#include "text/path_rules.h"

namespace qel {

namespace {

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

// The CP932 names of the regular files in directory ("" is the current folder).
std::vector<std::string> RegularFilesIn(const std::string& directory) {
  std::vector<std::string> names;
  const std::string osDirectory = directory.empty() ? "." : OsPath(directory);
  std::unique_ptr<DIR, DirCloser> dir(opendir(osDirectory.c_str()));
  // An unreadable folder gives no names, so the caller keeps the name it was given.
  if (!dir) return names;
  while (const dirent* entry = readdir(dir.get())) {
    std::string name;
    try {
      name = NameFromOsPath(entry->d_name);
    } catch (const ConvertError&) {
      continue;
    }
    struct stat status {};
    const std::string osFile = osDirectory + "/" + entry->d_name;
    // stat follows symbolic links, so a link to a regular file counts too.
    if (stat(osFile.c_str(), &status) == 0 && S_ISREG(status.st_mode)) names.push_back(name);
  }
  return names;
}

}  // namespace

std::optional<std::string> UniqueNameIgnoringCase(const std::vector<std::string>& names,
                                                  const std::string& wanted) {
  std::optional<std::string> found;
  for (const std::string& name : names) {
    if (!SameNameIgnoringCase(name, wanted)) continue;
    // A second match makes the choice ambiguous, so neither is taken.
    if (found) return std::nullopt;
    found = name;
  }
  return found;
}

std::string ExistingNameIgnoringCase(const std::string& fileName) {
  struct stat status {};
  // Only ENOENT leads to the search; after another failure, such as denied access, the name stays
  // as it is.
  if (fileName.empty() || stat(OsPath(fileName).c_str(), &status) == 0 || errno != ENOENT) {
    return fileName;
  }
  const std::string directory = DirectoryOf(fileName);
  const auto match =
      UniqueNameIgnoringCase(RegularFilesIn(directory), NameWithoutDirectory(fileName));
  return match ? CompleteName(directory, *match) : fileName;
}

}  // namespace qel
