#include "merge/line_merge.h"

#include <memory>

#include "merge/git_library.h"
#include "merge/line_tokens.h"

namespace qel {

namespace {

git_merge_file_input Input(const GitLibrary& git, const std::string& tokens) {
  // The library's init function rather than its initialiser macro, which leaves fields out.
  git_merge_file_input input;
  git.merge_file_input_init(&input, GIT_MERGE_FILE_INPUT_VERSION);
  input.ptr = tokens.data();
  input.size = tokens.size();
  return input;
}

}  // namespace

std::optional<std::string> MergeLines(std::string_view base, std::string_view ours,
                                      std::string_view theirs) {
  const GitLibrary& git = Git();
  // The line tool splits at LF alone, and page text may hold lone LFs and CRs within its lines:
  // it merges tokens of the page's lines instead.
  LineTokens tokens;
  const std::string baseTokens = tokens.Tokenize(base);
  const std::string ourTokens = tokens.Tokenize(ours);
  const std::string theirTokens = tokens.Tokenize(theirs);
  const git_merge_file_input baseInput = Input(git, baseTokens);
  const git_merge_file_input ourInput = Input(git, ourTokens);
  const git_merge_file_input theirInput = Input(git, theirTokens);
  git_merge_file_result result{};
  if (git.merge_file(&result, &baseInput, &ourInput, &theirInput, nullptr) < 0) {
    // The library could not merge at all (out of memory): taken as an overlap, which keeps both.
    return std::nullopt;
  }
  std::unique_ptr<git_merge_file_result, void (*)(git_merge_file_result*)> owner(
      &result, git.merge_file_result_free);
  if (!result.automergeable) return std::nullopt;
  return tokens.Text(std::string_view(result.ptr, result.len));
}

}  // namespace qel
