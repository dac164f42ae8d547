/*
 * Tests reading and writing the settings file against real files in a temporary folder. Reading
 * tests write raw bytes, open them and compare the values or defaults returned; writing tests
 * change keys, call UpdateFile and compare the bytes on disk. The remaining tests cover paths that
 * cannot be written or should not be read, where the result is an error naming the file, or a
 * stated problem together with default values.
 */
#include "platform/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "support/temp_dir.h"
#include "text/errors.h"
#include "text/sjis_literal.h"

namespace qel {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Gives each test its own temporary folder, so files left by one test are not seen by another.
class IniFileTest : public testing::Test {
 protected:
  std::string Write(const std::string& bytes) {
    WriteFile(dir.File("qel.ini"), bytes);
    return dir.File("qel.ini");
  }
  TempDir dir;
};

struct IntegerCase {
  const char* text;
  int32_t expected;  // the default is -1
};

// The whole value, apart from surrounding spaces, must be one number that fits 32 signed bits.
// 12abc is not read as 12, and 2147483648 gives the default instead of wrapping to a negative
// number. Hexadecimal is accepted after 0x, 0X or $, also with a sign in front: -0x10 is -16.
TEST_F(IniFileTest, ReadsIntegersLikeTheSettingsNeed) {
  const IntegerCase cases[] = {
      {"32", 32},
      {"0x20", 32},
      {"0X20", 32},
      {"$20", 32},
      {"$ff", 255},
      {"-5", -5},
      {"+7", 7},
      {"007", 7},
      {"-0x10", -16},
      {"abc", -1},
      {"0x", -1},
      {"$", -1},
      {"", -1},
      {"12abc", -1},
      {"0x1G", -1},
      {"1 2", -1},
      {"2147483647", 2147483647},
      {"2147483648", -1},
      {"-2147483648", INT32_MIN},
      {"-2147483649", -1},
      {"$FFFFFFFF", -1},
      {"0x7fffffff", 2147483647},
      {"0x100000000", -1},
      {"  64  ", 64},
  };
  for (const IntegerCase& c : cases) {
    SCOPED_TRACE(c.text);
    const IniFile ini(Write(std::string("[s]\r\nkey=") + c.text + "\r\n"));
    EXPECT_EQ(ini.ReadInteger("s", "key", -1), c.expected);
  }
}

TEST_F(IniFileTest, MissingFileSectionOrKeyGivesTheDefault) {
  const IniFile missing(dir.File("none.ini"));
  EXPECT_EQ(missing.ReadInteger(QEL_SJIS("設定"), "top", 120), 120);
  EXPECT_EQ(missing.ReadString(QEL_SJIS("設定"), "FontName", "x"), "x");

  // These lines end in a bare LF, which is read as well as CR LF.
  const IniFile ini(Write(QEL_SJIS("[設定]\nTOP=5\nwordwrap=2\nPopupMenu=0\n[other]\nleft=9\n")));
  EXPECT_EQ(ini.ReadInteger(QEL_SJIS("設定"), "top", 120), 5);  // keys ignore case
  // The key left exists only under [other]; a key in a different section must not be found.
  EXPECT_EQ(ini.ReadInteger(QEL_SJIS("設定"), "left", 50), 50);
  EXPECT_EQ(ini.ReadInteger("ListWindow", "left", 50), 50);
  // The stored value is 2: true is not limited to 1.
  EXPECT_TRUE(ini.ReadBool(QEL_SJIS("設定"), "wordwrap", false));
  EXPECT_FALSE(ini.ReadBool(QEL_SJIS("設定"), "PopupMenu", true));
  EXPECT_TRUE(ini.ReadBool(QEL_SJIS("設定"), "FileType", true));
}

TEST_F(IniFileTest, StringsAreCutAt1023BytesOnACharacterBoundary) {
  const std::string ascii(1030, 'a');
  // The first kanji takes bytes 1023 and 1024. A cut at 1023 would keep only its lead byte, so the
  // whole character is dropped and 1022 bytes remain.
  const std::string kanji = std::string(1022, 'b') + QEL_SJIS("漢字");
  const IniFile ini(Write("[s]\r\nascii=" + ascii + "\r\nkanji=" + kanji +
                          "\r\nname= " + QEL_SJIS("ＭＳ ゴシック") + " \r\n"));
  EXPECT_EQ(ini.ReadString("s", "ascii", ""), ascii.substr(0, 1023));
  EXPECT_EQ(ini.ReadString("s", "kanji", ""), std::string(1022, 'b'));
  // The spaces around the value in the file are not part of it.
  EXPECT_EQ(ini.ReadString("s", "name", ""), QEL_SJIS("ＭＳ ゴシック"));
}

TEST_F(IniFileTest, WritingKeepsKeysInPlaceAndOtherLinesUntouched) {
  // The line ends are mixed on purpose: the file comes back with CR LF throughout.
  const std::string name =
      Write(QEL_SJIS("; comment\n[設定]\nwidth=1\r\nTop=2\r\n\r\n[Developer]\nMode=1\n"));
  IniFile ini(name);
  // Matches the existing Top despite the case: the line keeps its place and its spelling, and only
  // the value changes.
  ini.WriteInteger(QEL_SJIS("設定"), "top", 120);
  // A new key goes after the last key of its section, before the blank line that separates it from
  // [Developer].
  ini.WriteInteger(QEL_SJIS("設定"), "left", 50);
  ini.WriteBool(QEL_SJIS("設定"), "wordwrap", true);
  ini.WriteString(QEL_SJIS("設定"), "FontName", QEL_SJIS("ＭＳ ゴシック"));
  // This section does not exist yet, so it is added at the end of the file.
  ini.WriteInteger("ListWindow", "top", -3);
  ini.UpdateFile();
  EXPECT_EQ(ReadFile(name), QEL_SJIS("; comment\r\n[設定]\r\nwidth=1\r\nTop=120\r\nleft=50\r\n"
                                     "wordwrap=1\r\nFontName=ＭＳ ゴシック\r\n\r\n"
                                     "[Developer]\r\nMode=1\r\n[ListWindow]\r\ntop=-3\r\n"));
  EXPECT_EQ(IniFile(name).ReadString(QEL_SJIS("設定"), "FontName", ""), QEL_SJIS("ＭＳ ゴシック"));
}

TEST_F(IniFileTest, UpdateFileCreatesTheFolder) {
  IniFile ini(dir.File("config/qel/qel.ini"));
  ini.WriteInteger("s", "k", 1);
  ini.UpdateFile();
  EXPECT_EQ(ReadFile(dir.File("config/qel/qel.ini")), "[s]\r\nk=1\r\n");
}

TEST_F(IniFileTest, WriteFailureNamesTheFile) {
  WriteFile(dir.File("file"), "");
  const std::string name = dir.File("file/qel.ini");  // a folder that is a file
  IniFile ini(name);
  // Outside the try block: the error is expected from UpdateFile, not from setting a value.
  ini.WriteInteger("s", "k", 1);
  try {
    ini.UpdateFile();
    // Reached only if UpdateFile returns normally; without it a missing error would pass
    // unnoticed.
    FAIL() << "no error";
  } catch (const InOutError& error) {
    EXPECT_EQ(error.what(), name + QEL_SJIS(" に書き込めません"));
  }
}

TEST(SettingsFilePathTest, LiesInTheUsersConfigFolder) {
  const std::string config = std::getenv("XDG_CONFIG_HOME");
  EXPECT_EQ(SettingsFilePath(), config + "/qel/qel.ini");
}

// A home folder such as /home/josé: the settings are read and written there all the same, and
// a failure names the folder with the character CP932 cannot hold written as its code.
TEST_F(IniFileTest, WorksInAFolderThatCp932CannotName) {
  // The two bytes are the UTF-8 form of U+00E9, the code that the error message below shows in
  // place of the character.
  const std::string folder = dir.File("jos\xC3\xA9");
  IniFile written(folder + "/qel.ini");
  written.WriteInteger("s", "k", 7);
  written.UpdateFile();
  EXPECT_EQ(IniFile(folder + "/qel.ini").ReadInteger("s", "k", 0), 7);

  // Depends on the update above, which created the folder.
  WriteFile(folder + "/file", "");
  IniFile failing(folder + "/file/qel.ini");
  failing.WriteInteger("s", "k", 1);
  try {
    failing.UpdateFile();
    FAIL() << "no error";
  } catch (const InOutError& error) {
    EXPECT_EQ(error.what(), dir.path() + "/josU+00E9/file/qel.ini" + QEL_SJIS(" に書き込めません"));
  }
}

// What stands where the settings file should be may be anything: the program must come up all
// the same, with the defaults and a reason. Each read has a time limit, so that a read that
// blocks or never ends fails here instead of hanging the run.
TEST_F(IniFileTest, OnlyARegularFileOfSaneSizeIsRead) {
  // Opening a named pipe for reading normally blocks until a writer appears, and none does here.
  const std::string fifo = dir.File("fifo.ini");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Reading this device never reaches an end. The path is a link, so the check has to look at the
  // target.
  std::filesystem::create_symlink("/dev/zero", dir.File("zero.ini"));
  std::filesystem::create_directory(dir.File("folder.ini"));
  // The section and key take 10 bytes, so the file is 10 bytes over the limit.
  WriteFile(dir.File("large.ini"), "[s]\r\nk=1\r\n" + std::string(IniFile::kMaxFileBytes, ';'));
  std::string atLimit = "[s]\r\nk=1\r\n";
  // Filled up to exactly the limit, which is still accepted; the filler is a comment line.
  atLimit.resize(IniFile::kMaxFileBytes, ';');
  WriteFile(dir.File("limit.ini"), atLimit);
  WriteFile(dir.File("file"), "");
  struct Case {
    std::string path;
    std::string problem;
  };
  const Case cases[] = {
      {fifo, QEL_SJIS("普通のファイルではありません (デバイスや名前付きパイプなど)")},
      {dir.File("zero.ini"),
       QEL_SJIS("普通のファイルではありません (デバイスや名前付きパイプなど)")},
      {dir.File("folder.ini"), QEL_SJIS("ファイルではなくフォルダです")},
      {dir.File("large.ini"), QEL_SJIS("大きすぎます (1 MB まで)")},
      {dir.File("file/qel.ini"), QEL_SJIS("フォルダの場所にファイルがあります")},
      {dir.File("missing.ini"), ""},
      {dir.File("limit.ini"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Shared with the thread, so that the promise stays alive if the test gives up waiting and
    // returns first.
    auto read = std::make_shared<std::promise<std::pair<std::string, int32_t>>>();
    std::future<std::pair<std::string, int32_t>> done = read->get_future();
    // Detached: a read that hangs must not hold the test up as well.
    std::thread([read, path = c.path] {
      const IniFile ini(path);
      read->set_value({ini.ReadProblem(), ini.ReadInteger("s", "k", -1)});
    }).detach();
    // Must stop the test on a timeout, because get would wait without limit.
    ASSERT_EQ(done.wait_for(std::chrono::seconds(5)), std::future_status::ready)
        << "reading the settings file did not end";
    const auto [problem, value] = done.get();
    EXPECT_EQ(problem, c.problem);
    // Only the file at the limit yields its stored 1. The missing file gives the default too, but
    // with an empty problem text, as its absence is no error.
    EXPECT_EQ(value, c.path.ends_with("limit.ini") ? 1 : -1);
  }
  struct stat st;
  // lstat looks at the entry without opening it: the pipe must still be there, not replaced by a
  // regular file.
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

}  // namespace
}  // namespace qel
