/*
 * Checks the conversion of file names between the program's CP932 bytes and the UTF-8 paths of the
 * system. OsPath and NameFromOsPath must be exact inverses for what they accept and throw
 * ConvertError for the rest, since a replaced character would lead to a different file.
 * PathForMessage is for display and therefore substitutes instead of throwing.
 */
#include "text/os_path.h"

#include <gtest/gtest.h>

#include <string>

#include "text/codec.h"
#include "text/errors.h"

namespace qel {
namespace {

// The message, decoded for readable comparisons; "" when no ConvertError came.
template <typename F>
std::string ConvertErrorOf(F call) {
  // Just ConvertError is caught; another exception leaves the helper and fails the test. Its text
  // is CP932, hence the decoding.
  try {
    call();
  } catch (const ConvertError& e) {
    return DecodeCp932(e.what());
  }
  return "";
}

TEST(OsPath, CarriesEveryCharacterOfTheName) {
  EXPECT_EQ(OsPath(""), "");
  EXPECT_EQ(OsPath("/home/u/\x93\xFA\x96\x7B\x8C\xEA.qel"), "/home/u/日本語.qel");
  EXPECT_EQ(OsPath("\x83\x5C\x81\x60\xB1\x87\x40\xFA\x5C"), "ソ～ｱ①\u7E8A");
}

TEST(OsPath, RefusesNamesThatWouldBecomeAnotherPath) {
  EXPECT_EQ(ConvertErrorOf([] { OsPath("a\x80.qel"); }),
            "ファイル名 'a\uF780.qel' には文字として読めないバイト 0x80 があります");
  EXPECT_EQ(ConvertErrorOf([] { OsPath("\x82\xA0\x82"); }),
            "ファイル名 'あ\uF782' には文字として読めないバイト 0x82 があります");
  EXPECT_EQ(
      ConvertErrorOf([] { OsPath("\x82\xA0\xED\x40.qel"); }),
      "ファイル名 'あ\u7E8A\uFE00.qel' の 0xED 0x40 は他のコードと同じ文字を表すため、パスにで"
      "きません");
  EXPECT_EQ(ConvertErrorOf([] { OsPath(std::string("a\0b", 3)); }),
            "ファイル名に NUL 文字があります");
}

// No name becomes a path that leads to another name: every byte and every pair either is refused
// or comes back from its path unchanged.
TEST(OsPath, EveryNameItAcceptsComesBackFromThePath) {
  int accepted = 0;
  for (int first = 0; first < 0x100; ++first) {
    // A second of -1 stands for the name of one byte, so 256 single bytes and 65536 pairs are
    // tried.
    for (int second = -1; second < 0x100; ++second) {
      std::string name(1, static_cast<char>(first));
      if (second >= 0) name += static_cast<char>(second);
      std::string path;
      try {
        path = OsPath(name);
      } catch (const ConvertError&) {
        continue;
      }
      ASSERT_EQ(NameFromOsPath(path), name) << path;
      ++accepted;
    }
  }
  // Refused names are skipped above, so without this floor the test would pass even if OsPath
  // refused everything.
  EXPECT_GT(accepted, 40000);
}

TEST(NameFromOsPath, GivesTheCp932Name) {
  EXPECT_EQ(NameFromOsPath("/home/u/日本語 ～①.qel"),
            "/home/u/\x93\xFA\x96\x7B\x8C\xEA \x81\x60\x87\x40.qel");
  EXPECT_EQ(NameFromOsPath("\u7E8A"), "\xFA\x5C");
}

TEST(NameFromOsPath, RefusesPathsTheNameCannotLeadBackTo) {
  struct Case {
    const char* path;
    const char* character;
  };
  // U+F780 and U+FE00 appear in the messages above as marks for bytes and codes that OsPath
  // refuses, so a path that holds them has no name either.
  const Case kCases[] = {
      {"/tmp/한.qel", "U+D55C"}, {"\U0001F600", "U+1F600"},  {"x\u301C", "U+301C"},
      {"\uF780", "U+F780"},      {"\u7E8A\uFE00", "U+FE00"}, {"\uFFFD", "U+FFFD"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(ConvertErrorOf([&] { NameFromOsPath(c.path); }),
              std::string("パスの文字 '") + c.character +
                  "' はこのプログラムの文字コード (Shift-JIS) のファイル名に使えません")
        << c.path;
  }
  EXPECT_EQ(ConvertErrorOf([] { NameFromOsPath("a\xFF.qel"); }),
            "パスに UTF-8 として読めないバイト 0xFF があります");
}

TEST(OsPathTest, PathForMessageNeverFails) {
  const struct {
    std::string path;
    std::string message;  // CP932
  } kCases[] = {
      {"/home/a/qel.ini", "/home/a/qel.ini"},
      {"/home/\xE7\x94\xB0/x", "/home/\x93\x63/x"},  // 田 is a CP932 character
      {"/home/jos\xC3\xA9/\xED\x95\x9C.ini", "/home/josU+00E9/U+D55C.ini"},
      {"/a\xFF\xFE/b", "/aU+FFFDU+FFFD/b"},
  };
  // A character without a CP932 code is written as its number, é as U+00E9, and each unreadable
  // byte as U+FFFD.
  for (const auto& c : kCases) EXPECT_EQ(PathForMessage(c.path), c.message) << c.path;
}

}  // namespace
}  // namespace qel
