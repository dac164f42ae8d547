/*
 * Checks which file names count as conflict copies of "notes.qel". Each CopyCase pairs a candidate
 * with the expected answer, and the one test body runs once for each pair.
 */
#include "merge/conflict_copy.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

struct CopyCase {
  const char* candidate;
  bool copy;
};

class ConflictCopyTest : public ::testing::TestWithParam<CopyCase> {};

TEST_P(ConflictCopyTest, KnowsTheNamesSyncToolsGive) {
  EXPECT_EQ(IsConflictCopyName(GetParam().candidate, "notes.qel"), GetParam().copy)
      << GetParam().candidate;
}

// The refused names each miss one thing: a plain "(1)" has no conflict wording, 2026122 is a date
// of seven digits instead of eight, abcdef7 is in lower case, and others have another extension or
// another notebook's name.
INSTANTIATE_TEST_SUITE_P(
    Names, ConflictCopyTest,
    ::testing::Values(CopyCase{"notes.sync-conflict-20261220-134501-ABCDEF7.qel", true},
                      CopyCase{"notes (Taro's conflicted copy 2026-12-20).qel", true},
                      CopyCase{"notes (conflicted copy 2026-12-20 134501).qel", true},
                      CopyCase{"notes (Conflict 1).qel", true}, CopyCase{"notes.qel", false},
                      CopyCase{"notes (1).qel", false},
                      CopyCase{"notes.sync-conflict-20261220-134501-ABCDEF7.txt", false},
                      CopyCase{"notes.sync-conflict-2026122-134501-ABCDEF7.qel", false},
                      CopyCase{"notes.sync-conflict-20261220-134501-abcdef7.qel", false},
                      CopyCase{"other.sync-conflict-20261220-134501-ABCDEF7.qel", false},
                      CopyCase{"notes2 (conflicted copy).qel", false}));

}  // namespace
}  // namespace qel
