/*
 * Diffs two page texts by running libgit2 over tokens, one per page line, and turning the tokens
 * it reports back into lines. The callbacks fill one Collected in the order the library calls
 * them: OnHunk opens a hunk, and OnLine adds to the last one opened.
 */
#include "merge/line_diff.h"

#include <git2.h>

#include <new>

#include "merge/git_library.h"
#include "merge/line_tokens.h"

namespace qel {

namespace {

struct Collected {
  const LineTokens& tokens;
  std::vector<DiffHunk> hunks;
};

int OnHunk(const git_diff_delta*, const git_diff_hunk* hunk, void* payload) {
  DiffHunk& out = static_cast<Collected*>(payload)->hunks.emplace_back();
  out.oldStart = hunk->old_start;
  out.oldLines = hunk->old_lines;
  out.newStart = hunk->new_start;
  out.newLines = hunk->new_lines;
  return 0;
}

int OnLine(const git_diff_delta*, const git_diff_hunk*, const git_diff_line* line, void* payload) {
  auto& collected = *static_cast<Collected*>(payload);
  if (collected.hunks.empty()) return 0;
  // The other origins are the library's remarks, such as on a missing newline at the end, and
  // carry no page line.
  if (line->origin != ' ' && line->origin != '+' && line->origin != '-') return 0;
  std::string_view token(line->content, line->content_len);
  if (!token.empty() && token.back() == '\n') token.remove_suffix(1);
  std::string_view text = collected.tokens.Line(token);
  auto& lines = collected.hunks.back().lines;
  // A line without CR LF makes two entries: a last line "b" that was added gives '+' with "b",
  // then '\\' with no text.
  if (text.ends_with("\r\n")) {
    text.remove_suffix(2);
    lines.emplace_back(line->origin, std::string(text));
  } else {
    lines.emplace_back(line->origin, std::string(text));
    lines.emplace_back('\\', std::string());
  }
  return 0;
}

}  // namespace

std::vector<DiffHunk> DiffLines(std::string_view before, std::string_view after) {
  const GitLibrary& git = Git();
  // Tokens of the page lines, as for the merge: the library splits at LF alone.
  LineTokens tokens;
  const std::string old = tokens.Tokenize(before);
  const std::string now = tokens.Tokenize(after);
  Collected collected{tokens, {}};
  // The library's init function rather than its initialiser macro, which leaves fields out.
  git_diff_options options;
  git.diff_options_init(&options, GIT_DIFF_OPTIONS_VERSION);
  options.context_lines = 3;
  if (git.diff_buffers(old.data(), old.size(), nullptr, now.data(), now.size(), nullptr, &options,
                       nullptr, nullptr, OnHunk, OnLine, &collected) < 0) {
    throw std::bad_alloc();
  }
  // Moved explicitly, since returning a member of a local object would copy it.
  return std::move(collected.hunks);
}

}  // namespace qel
