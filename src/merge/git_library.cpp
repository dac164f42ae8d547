#include "merge/git_library.h"

#include <git2.h>

namespace qel {

void InitGitLibrary() {
  // The library keeps its allocator and settings from the first init for the rest of the run.
  static const bool initialised = git_libgit2_init() > 0;
  (void)initialised;
}

}  // namespace qel
