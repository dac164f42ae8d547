/*
 * Checks how libgit2 is loaded at run time: failures are thrown as std::runtime_error, and
 * repeated calls share one table of functions.
 */
#include "merge/git_library.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "text/sjis_literal.h"

namespace qel {
namespace {

TEST(GitLibraryTest, ALibraryThatIsMissingOrNotLibgit2IsReported) {
  // The C library does load but lacks the function, so it gets past the first error to the second.
  const struct {
    const char* soname;
    std::string message;
  } cases[] = {
      {"libqel-no-such-library.so.0", QEL_SJIS("libgit2 を読み込めません (")},
      {"libc.so.6", QEL_SJIS("libgit2 に git_libgit2_init がありません")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.soname);
    try {
      LoadGitLibrary(c.soname);
      ADD_FAILURE() << "loaded";
    } catch (const std::runtime_error& error) {
      // Only the start is compared; what follows it may differ between systems.
      EXPECT_EQ(std::string(error.what()).substr(0, c.message.size()), c.message);
    }
  }
}

TEST(GitLibraryTest, TheInstalledLibraryIsLoadedOnce) {
  const GitLibrary& git = Git();
  EXPECT_NE(git.merge_file, nullptr);
  EXPECT_EQ(&Git(), &git);
}

}  // namespace
}  // namespace qel
