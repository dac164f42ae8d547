#pragma once

#include <git2.h>

namespace qel {

/// The functions of libgit2 that the line diff and merge call.
struct GitLibrary {
  decltype(&git_diff_options_init) diff_options_init;
  decltype(&git_diff_buffers) diff_buffers;
  decltype(&git_merge_file_input_init) merge_file_input_init;
  decltype(&git_merge_file) merge_file;
  decltype(&git_merge_file_result_free) merge_file_result_free;
};

/// Loads the library of that soname and starts it. Throws std::runtime_error with a message in
/// CP932 when the library or one of its functions cannot be found.
GitLibrary LoadGitLibrary(const char* soname);

/// libgit2, loaded and made ready on first use, once per run; throws as LoadGitLibrary does.
const GitLibrary& Git();

}  // namespace qel
