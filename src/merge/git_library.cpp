#include "merge/git_library.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

#include "text/sjis_literal.h"

namespace qel {
namespace {

// Loaded when the first merge or diff needs it rather than by the system at every start: with
// the libraries it needs in turn (TLS, SSH, Kerberos), linking it cost milliseconds of each
// start-up of the window.
constexpr const char* kSoname = QEL_LIBGIT2_SONAME;

}  // namespace

GitLibrary LoadGitLibrary(const char* soname) {
  void* library = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* reason = ::dlerror();
    throw std::runtime_error(QEL_SJIS("libgit2 を読み込めません (") + (reason ? reason : "") + ")");
  }
  // The library stays loaded for the rest of the run.
  auto find = [library]<typename Function>(Function*& function, const char* name) {
    function = reinterpret_cast<Function*>(::dlsym(library, name));
    if (!function) {
      throw std::runtime_error(QEL_SJIS("libgit2 に ") + name + QEL_SJIS(" がありません"));
    }
  };
  GitLibrary git{};
  decltype(&git_libgit2_init) init = nullptr;
  find(init, "git_libgit2_init");
  find(git.diff_options_init, "git_diff_options_init");
  find(git.diff_buffers, "git_diff_buffers");
  find(git.merge_file_input_init, "git_merge_file_input_init");
  find(git.merge_file, "git_merge_file");
  find(git.merge_file_result_free, "git_merge_file_result_free");
  // The library keeps its allocator and settings from the first init for the rest of the run.
  if (init() < 0) throw std::runtime_error(QEL_SJIS("libgit2 を初期化できません"));
  return git;
}

const GitLibrary& Git() {
  // A failed load throws, and the next call tries again.
  static const GitLibrary git = LoadGitLibrary(kSoname);
  return git;
}

}  // namespace qel
