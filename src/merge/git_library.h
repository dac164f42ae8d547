#pragma once

namespace qel {

/// Makes libgit2 ready for use; once per run, on first use.
void InitGitLibrary();

}  // namespace qel
