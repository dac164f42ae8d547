#include "notebook/disk_base.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>
#include <stdexcept>
#include <string>

#include "text/os_path.h"

namespace qel {

DiskBase::DiskBase(Notebook& notebook) : notebook_(notebook) { notebook_.AddListener(this); }

DiskBase::~DiskBase() {
  notebook_.RemoveListener(this);
  Forget();
}

void DiskBase::Forget() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  identity_ = {};
  hashes_.clear();
}

void DiskBase::Remember(const CardList& disk) {
  Forget();
  std::vector<PageHash> expected = std::move(expected_);
  expected_.clear();
  // While the notebook is still loading the version is not known yet.
  if (notebook_.Loading() || notebook_.FileName().empty() || !disk.Identity.known) return;
  identity_ = disk.Identity;
  hashes_ = expected.empty() ? HashPages(PagesOf(disk)) : std::move(expected);
  try {
    fd_ = open(OsPath(notebook_.FileName()).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } catch (const std::exception&) {
    fd_ = -1;
  }
  // Another program may have put another file there since it was read.
  struct stat st {};
  if (fd_ >= 0 && (fstat(fd_, &st) != 0 || static_cast<uint64_t>(st.st_dev) != identity_.device ||
                   static_cast<uint64_t>(st.st_ino) != identity_.inode)) {
    close(fd_);
    fd_ = -1;
  }
}

void DiskBase::Loaded(LoadReason reason) {
  // A reload keeps the saves: the version it brings may have pushed one aside as a conflict copy.
  if (reason != LoadReason::Reloaded) saves_.clear();
  if (reason == LoadReason::Opened || reason == LoadReason::Reloaded) {
    Remember(notebook_.Pages());
  } else {
    Forget();
  }
}

void DiskBase::Saved() {
  constexpr std::size_t kSavesKept = 4;
  std::vector<PageHash> parent = std::move(hashes_);
  const bool hadParent = identity_.known;
  Remember(notebook_.Pages());
  if (!hadParent || !identity_.known) return;
  if (saves_.size() == kSavesKept) saves_.erase(saves_.begin());
  saves_.push_back({identity_.hash, std::move(parent)});
}

std::unique_ptr<DiskBase::Version> DiskBase::ParentOf(const FileIdentity& copy) const {
  auto version = std::make_unique<Version>();
  if (saves_.empty()) return version;
  // Another machine's save that lost against this one was made on the version both had before.
  const Save* parent = &saves_.back();
  for (const Save& save : saves_) {
    if (copy.known && save.hash == copy.hash) parent = &save;
  }
  version->base_ = MergeBase::OfHashes(parent->parent);
  return version;
}

std::unique_ptr<DiskBase::Version> DiskBase::Read() const {
  auto version = std::make_unique<Version>();
  if (!identity_.known) return version;
  if (fd_ >= 0) {
    try {
      CardList& pages = version->pages_;
      if (pages.LoadFromFile("/proc/self/fd/" + std::to_string(fd_)) == 0 &&
          pages.Identity.size == identity_.size && pages.Identity.hash == identity_.hash) {
        version->refs_ = PagesOf(pages);
        version->base_ = MergeBase::OfPages(version->refs_);
        return version;
      }
    } catch (const std::bad_alloc&) {
    } catch (const std::runtime_error&) {
    }
  }
  version->base_ = MergeBase::OfHashes(hashes_);
  return version;
}

}  // namespace qel
