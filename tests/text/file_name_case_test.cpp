/*
 * Tests the lookup of a file name whose case differs from the stored one, first in a plain list of
 * names, then in real folders. A name is replaced only when exactly one candidate fits; otherwise
 * the list lookup gives no value and the folder lookup gives back the path it was asked for.
 */
#include "text/file_name_case.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "text/os_path.h"
#include "text/sjis_literal.h"

namespace qel {
namespace {

using test::TempDir;
using test::WriteFile;

TEST(FileNameCaseTest, UniqueNameIgnoringCase) {
  const std::vector<std::string> names = {"note.qel", "Other.qel", "twin.qel", "TWIN.qel",
                                          QEL_SJIS("ヂ.qel")};
  EXPECT_EQ(UniqueNameIgnoringCase(names, "NOTE.QEL"), "note.qel");
  EXPECT_EQ(UniqueNameIgnoringCase(names, "other.QEL"), "Other.qel");
  // Both "twin.qel" and "TWIN.qel" fit, so neither is chosen.
  EXPECT_EQ(UniqueNameIgnoringCase(names, "Twin.qel"), std::nullopt);
  EXPECT_EQ(UniqueNameIgnoringCase(names, "missing.qel"), std::nullopt);
  EXPECT_EQ(UniqueNameIgnoringCase(names, QEL_SJIS("ヂ.QEL")), QEL_SJIS("ヂ.qel"));
  // ア is 0x83 0x41 and ヂ is 0x83 0x61. Folding byte by byte would take the trail bytes for "A" and
  // "a" and wrongly find ヂ.qel.
  EXPECT_EQ(UniqueNameIgnoringCase(names, QEL_SJIS("ア.QEL")), std::nullopt);
}

TEST(FileNameCaseTest, ExistingNameInTheFolder) {
  TempDir dir;
  WriteFile(dir.File("note.qel"), "x");
  WriteFile(dir.File("NOTE.txt"), "x");
  // Needs a file system that tells case apart; otherwise this would be the same file as NOTE.txt.
  WriteFile(dir.File("Note.txt"), "x");
  WriteFile(OsPath(dir.path() + "/" + QEL_SJIS("ヂ.qel")), "x");
  std::filesystem::create_directory(dir.File("folder.qel"));
  const std::string d = dir.path() + "/";

  EXPECT_EQ(ExistingNameIgnoringCase(d + "note.qel"), d + "note.qel");
  EXPECT_EQ(ExistingNameIgnoringCase(d + "NOTE.QEL"), d + "note.qel");
  // Several candidates, none, or only a folder: the name stays and the open fails as for a
  // missing file.
  EXPECT_EQ(ExistingNameIgnoringCase(d + "note.TXT"), d + "note.TXT");
  EXPECT_EQ(ExistingNameIgnoringCase(d + "gone.qel"), d + "gone.qel");
  EXPECT_EQ(ExistingNameIgnoringCase(d + "FOLDER.QEL"), d + "FOLDER.QEL");
  EXPECT_EQ(ExistingNameIgnoringCase(d + QEL_SJIS("ア.QEL")), d + QEL_SJIS("ア.QEL"));
  EXPECT_EQ(ExistingNameIgnoringCase(d + QEL_SJIS("ヂ.QEL")), d + QEL_SJIS("ヂ.qel"));
  EXPECT_EQ(ExistingNameIgnoringCase(d + "missing/NOTE.QEL"), d + "missing/NOTE.QEL");
}

TEST(FileNameCaseTest, BareNameIsLookedUpInTheCurrentFolder) {
  TempDir dir;
  WriteFile(dir.File("note.qel"), "x");
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  const std::string found = ExistingNameIgnoringCase("NOTE.QEL");
  // The old folder is restored before the check and before dir is removed, so later tests do not
  // start in a deleted folder.
  std::filesystem::current_path(previous);
  EXPECT_EQ(found, "note.qel");
}

}  // namespace
}  // namespace qel
