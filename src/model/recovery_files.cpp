/*
 * Names, creates and searches the folder that holds the recovery journals. A journal is called
 * "<key>-<pid>.journal": JournalPath builds that name and JournalOwner takes it apart, so the two
 * must change together. LeftoverJournals uses the process ID in the name to pick the files whose
 * writer is gone, and SetJournalAside renames a file so that this search passes over it.
 */
#include "model/recovery_files.h"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <string_view>
#include <utility>

#include "model/process_state.h"
#include "text/hash64.h"
#include "text/os_path.h"

namespace qel {

namespace {

constexpr std::string_view kSuffix = ".journal";

// The notebook's part of a journal name: a hash of its full path with links resolved.
std::string NotebookKey(const std::string& cp932FileName) {
  // Untitled notebooks share this key; only the process ID tells their journals apart.
  if (cp932FileName.empty()) return "untitled";
  std::string path;
  try {
    path = OsPath(cp932FileName);
  } catch (const std::exception&) {
    path = cp932FileName;
  }
  char resolved[PATH_MAX];
  // realpath succeeds only for a path that exists; a relative path it cannot resolve is put after
  // the working folder instead.
  if (::realpath(path.c_str(), resolved) != nullptr) {
    path = resolved;
  } else if (!path.starts_with('/')) {
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) != nullptr) path = std::string(cwd) + "/" + path;
  }
  Hash64 hash;
  hash.Update(path);
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash.Digest()));
  return hex;
}

// The process ID of a journal name "<key>-<pid>.journal" of key; 0 when it is none.
pid_t JournalOwner(std::string_view name, std::string_view key) {
  if (!name.ends_with(kSuffix)) return 0;
  name.remove_suffix(kSuffix.size());
  // A process ID holds no dash, so the last one ends the key. An empty key accepts the journals of
  // every notebook.
  const size_t dash = name.rfind('-');
  if (dash == std::string_view::npos || (!key.empty() && name.substr(0, dash) != key)) return 0;
  pid_t pid = 0;
  const std::string_view digits = name.substr(dash + 1);
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
  // The digits must fill the rest of the name: "12x" and "0" both give 0, the value for no
  // journal.
  return error == std::errc() && end == digits.data() + digits.size() && pid > 0 ? pid : 0;
}

}  // namespace

std::string RecoveryFolder() {
  const char* state = ::getenv("XDG_STATE_HOME");
  std::string base;
  if (state != nullptr && state[0] == '/') {
    base = state;
  } else {
    const char* home = ::getenv("HOME");
    base = std::string(home != nullptr ? home : "") + "/.local/state";
  }
  return base + "/qel/recovery";
}

bool MakeRecoveryFolder(const std::string& folder) {
  // Starts at 1 to skip the root's slash, then makes each folder above the last one; those that
  // exist already are fine.
  for (size_t slash = folder.find('/', 1); slash != std::string::npos;
       slash = folder.find('/', slash + 1)) {
    if (::mkdir(folder.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  // mkdir leaves the mode of an existing folder alone, so it is set here in either case.
  return ::chmod(folder.c_str(), 0700) == 0;
}

std::string JournalPath(const std::string& folder, const std::string& cp932FileName, pid_t pid) {
  return folder + "/" + NotebookKey(cp932FileName) + "-" + std::to_string(pid) +
         std::string(kSuffix);
}

std::vector<std::string> LeftoverJournals(const std::string& folder,
                                          const std::string& cp932FileName, bool all) {
  const std::string key = all ? std::string() : NotebookKey(cp932FileName);
  std::vector<std::pair<int64_t, std::string>> found;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return {};
  while (const dirent* entry = ::readdir(dir)) {
    const pid_t owner = JournalOwner(entry->d_name, key);
    if (owner == 0 || ProcessRuns(owner)) continue;
    const std::string path = folder + "/" + entry->d_name;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    found.emplace_back(static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                       path);
  }
  ::closedir(dir);
  // Pairs compare by time first, then by path, so files with equal times still come in a fixed
  // order.
  std::sort(found.begin(), found.end(), std::greater<>());
  std::vector<std::string> paths;
  for (auto& [time, path] : found) paths.push_back(std::move(path));
  return paths;
}

std::string FileInTheWay(const std::string& path) {
  // For "/a/b/c" this tests "/a", "/a/b" and "/a/b/c", and stops at the first part that is
  // missing, since nothing can stand below it.
  for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string part = path.substr(0, end);
    struct stat st;
    if (::stat(part.c_str(), &st) != 0) return {};
    if (!S_ISDIR(st.st_mode)) return part;
    if (end == std::string::npos) return {};
  }
}

std::string SetJournalAside(const std::string& path) {
  // The name no longer ends with kSuffix, so JournalOwner gives 0 for it.
  const std::string aside = path + ".corrupt";
  return std::rename(path.c_str(), aside.c_str()) == 0 ? aside : std::string();
}

}  // namespace qel
