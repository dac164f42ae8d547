/*
 * Builds an export in a temporary stage and swaps it into the output folder by renames. Begin must
 * run first, since the other calls form their paths from the stage it makes. MakeFolder and
 * WriteFile fill the stage and note its top-level names, and Commit renames those one by one. The
 * destructor clears up when Commit failed or was never reached.
 */
#include "tool/staged_output.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include "tool/tool_io.h"

namespace qel {

StagedOutput::StagedOutput(FileOps& ops, std::string folder)
    : ops_(ops), folder_(std::move(folder)) {
  while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
}

StagedOutput::~StagedOutput() {
  RemoveStage();
  // The stage has to go first, as rmdir removes only an empty folder.
  if (!committed_ && createdFolder_) rmdir(folder_.c_str());
}

void StagedOutput::Fail(const std::string& path, int error) const {
  throw ToolError(path + ": " + SystemReason(error));
}

void StagedOutput::RemoveStage() {
  if (stage_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(stage_, ignored);
  stage_.clear();
}

void StagedOutput::Begin() {
  struct stat status {};
  if (stat(folder_.c_str(), &status) != 0) {
    if (errno != ENOENT || mkdir(folder_.c_str(), 0777) != 0) Fail(folder_, errno);
    createdFolder_ = true;
  } else if (!S_ISDIR(status.st_mode)) {
    Fail(folder_, ENOTDIR);
  }
  char real[PATH_MAX];
  if (realpath(folder_.c_str(), real) == nullptr) Fail(folder_, errno);
  realFolder_ = real;
  // A stage inside the output folder normally shares its file system, which rename needs. mkdtemp
  // fills in the X's in place.
  std::string pattern = folder_ + "/.qeltool-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) Fail(folder_, errno);
  stage_ = pattern;
}

void StagedOutput::MakeFolder(const std::string& name) {
  const std::string path = stage_ + "/" + name;
  if (mkdir(path.c_str(), 0777) != 0) Fail(folder_ + "/" + name, errno);
  // A nested name such as a/b travels with its folder a, so Commit moves only a.
  if (name.find('/') == std::string::npos) entries_.push_back(name);
}

void StagedOutput::WriteFile(const std::string& name, std::string_view data) {
  const std::string shown = folder_ + "/" + name;
  const int fd = ops_.Open(stage_ + "/" + name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) Fail(shown, errno);
  while (!data.empty()) {
    const ssize_t written = ops_.Write(fd, data.data(), data.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // errno is kept before Close can change it; a write of zero bytes sets none and is reported
      // as a full disk.
      const int error = written < 0 ? errno : ENOSPC;
      ops_.Close(fd);
      Fail(shown, error);
    }
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  if (ops_.Close(fd) != 0) Fail(shown, errno);
  if (name.find('/') == std::string::npos) entries_.push_back(name);
}

void StagedOutput::Commit() {
  // Each entry either took the place of an old one (which is then in the stage, to go with it)
  // or was moved into a free place.
  struct Moved {
    std::string name;
    bool exchanged;
  };
  std::vector<Moved> moved;
  for (const std::string& name : entries_) {
    const std::string from = stage_ + "/" + name;
    const std::string to = folder_ + "/" + name;
    struct stat status {};
    // Links are not followed, so even a dangling symbolic link counts as existing and is itself
    // swapped.
    const bool exists = ops_.Lstat(to, status) == 0;
    if (ops_.Rename(from, to, exists ? RENAME_EXCHANGE : 0) == 0) {
      moved.push_back({name, exists});
      continue;
    }
    const int error = errno;
    // Newest first: an exchanged entry swaps back with the old one in the stage, a new one just
    // returns there.
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
      ops_.Rename(folder_ + "/" + it->name, stage_ + "/" + it->name,
                  it->exchanged ? RENAME_EXCHANGE : 0);
    }
    Fail(to, error);
  }
  committed_ = true;
  RemoveStage();
}

}  // namespace qel
