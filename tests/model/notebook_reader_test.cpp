/*
 * Loads small notebooks, fixtures and generated files, and checks the pages, warnings, codes and
 * exceptions that come out. Most tests go through the shared list_, whose warnings collect in
 * sink_; since they pile up from load to load, tests with several loads clear sink_ before each
 * one. The same files are also read page by page with NotebookReader, which has to agree with the
 * list. Where a load is refused or throws, the notebook opened before must still be there, so
 * those tests fill list_ first and compare it afterwards.
 */
#include "model/notebook_reader.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "model/card_list.h"
#include "model/notebook_test_support.h"
#include "text/errors.h"
#include "text/sjis_literal.h"

namespace qel {
namespace {

using NotebookReaderTest = NotebookFileTest;

// page is the first page with stray lines, counted from 1, and runs the number of places in the
// whole file. The text is compared byte for byte in Shift-JIS.
std::string StrayWarning(const std::string& file, int page, int runs = 1) {
  return QEL_SJIS("ファイルが不正") + "\r\n" + file + "\r\n" + std::to_string(page) +
         QEL_SJIS("ページ") + "\r\n" + QEL_SJIS("ページ外の行 ") + std::to_string(runs) +
         QEL_SJIS(" か所");
}

// missing is the length in the header less the bytes that were there.
std::string ShortPageWarning(const std::string& file, int page, int64_t missing) {
  return QEL_SJIS("ファイルが不正") + "\r\n" + file + "\r\n" + std::to_string(page) +
         QEL_SJIS("ページ") + "\r\n" + QEL_SJIS("ページの途中でファイルが終わっています (") +
         std::to_string(missing) + QEL_SJIS(" バイト不足)");
}

// A stray-lines warning for each page in strayPages, then one for the page the file ends in.
std::vector<std::string> Warnings(const std::string& file, const std::vector<int>& strayPages,
                                  int shortPage = 0, int64_t missing = 0) {
  // The stray warning comes first, as a load reports it. A load gives at most one of them, so the
  // cases name one page at most.
  std::vector<std::string> warnings;
  for (int page : strayPages) warnings.push_back(StrayWarning(file, page));
  if (shortPage > 0) warnings.push_back(ShortPageWarning(file, shortPage, missing));
  return warnings;
}

TEST_F(NotebookReaderTest, FirstLineDecidesWhetherTheFileIsANotebook) {
  struct Case {
    std::string firstLine;
    int code;
  };
  // The version outranks the signature: "XYZ@011" gives 3 although its first field is wrong as
  // well. "QEL" has no version, and the blank in "QEL@010 " belongs to the version, so both give
  // 3. In "\x89@010" the "@" is the trail byte of a double-byte character; nothing separates the
  // fields and the version is missing.
  const Case cases[] = {
      {"QEL@010", 0}, {"QEL@010@more", 0}, {"qel@010", 2}, {"XYZ@010", 2},  {"QEL@011", 3},
      {"XYZ@011", 3}, {"QEL", 3},          {"", 3},        {"QEL@010 ", 3}, {"\x89@010", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.firstLine);
    // Filled anew for each case, since an accepted file replaces the notebook.
    Fill(list_, {{4, "open", "page\r\n"}});
    list_.FileName = "open.qel";
    const std::string file = dir_.Write("f.qel", c.firstLine + "\r\n$Title@1@A@2\r\n\r\n");
    EXPECT_EQ(list_.LoadFromFile(file), c.code);
    if (c.code == 0) {
      EXPECT_EQ(Pages(list_), (std::vector<Page>{{1, "A", "\r\n"}}));
      EXPECT_EQ(list_.FileName, file);
    } else {
      EXPECT_EQ(Pages(list_), (std::vector<Page>{{4, "open", "page\r\n"}}));
      EXPECT_EQ(list_.FileName, "open.qel");
    }
  }
  // An empty file can be opened but has no version, hence 3. What cannot be read as a file gives
  // 1.
  EXPECT_EQ(list_.LoadFromFile(dir_.Write("empty.qel", "")), 3);
  EXPECT_EQ(list_.LoadFromFile(dir_.File("missing.qel")), 1);
  EXPECT_EQ(list_.LoadFromFile(dir_.path()), 1);
  EXPECT_EQ(list_.LoadFromFile("/dev/zero"), 1);
  // Still the name from the last case of the table, which was refused.
  EXPECT_EQ(list_.FileName, "open.qel");
  EXPECT_TRUE(sink_.messages.empty());
}

TEST_F(NotebookReaderTest, FixturesLoadAsTheFormatSays) {
  // Looks like a header but lies within the length of its page, so it has to stay text.
  const std::string kanjiText = "$Title@9@fake@5\r\n" + QEL_SJIS("日本語のテキスト") + "\r\n";
  struct Case {
    std::string file;
    std::vector<Page> pages;
    std::vector<int> warnedPages;
    int shortPage = 0;
    int64_t missing = 0;
  };
  // In short_length.qel the length ends too early; the rest is added to page 1 as a stray line, so
  // the text is whole but warned of. The loose line in stray_before_first.qel becomes a page with
  // the new ID 3, as 1 and 2 are taken. In huge_length.qel 11 bytes are there, "only this" and CR
  // LF, of the 2147483647 that the header promises.
  const std::vector<Case> cases = {
      {"example.qel", {{1, "Contents", "Hello\r\n"}, {3, "Notes", "\r\n"}}, {}},
      {"short_length.qel", {{1, "T", "Hello\r\n"}, {2, "U", "\r\n"}}, {1}},
      {"stray_before_first.qel",
       {{3, "", "loose line\r\n"}, {1, "A", "\r\n"}, {2, "B", "\r\n"}},
       {1}},
      {"japanese.qel", {{1, "\x81\x40\x89\x40", "\r\n"}, {2, QEL_SJIS("院の"), kanjiText}}, {}},
      {"duplicate_ids.qel", {{5, "a", "\r\n"}, {5, "b", "\r\n"}, {7, "c", "\r\n"}}, {}},
      {"huge_length.qel", {{1, "T", "only this\r\n"}}, {}, 1, 2147483647 - 11},
      {"truncated.qel", {{1, "T", "abc"}}, {}, 1, 97},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    sink_.messages.clear();
    const std::string path = Fixture(c.file);
    ASSERT_EQ(list_.LoadFromFile(path), 0);
    EXPECT_EQ(Pages(list_), c.pages);
    EXPECT_EQ(sink_.messages, Warnings(path, c.warnedPages, c.shortPage, c.missing));
    EXPECT_EQ(list_.FileName, path);
    // One ID per page, duplicates included.
    EXPECT_EQ(list_.IDs.Count(), list_.Count());
  }
}

// The reader that a search uses gives the pages of a load, one at a time, with the same warnings.
TEST_F(NotebookReaderTest, PageByPageReadingGivesThePagesOfALoad) {
  for (const char* file :
       {"example.qel", "short_length.qel", "stray_before_first.qel", "japanese.qel",
        "duplicate_ids.qel", "huge_length.qel", "truncated.qel"}) {
    SCOPED_TRACE(file);
    const std::string path = Fixture(file);
    sink_.messages.clear();
    ASSERT_EQ(list_.LoadFromFile(path), 0);
    const std::vector<std::string> loadWarnings = sink_.messages;
    sink_.messages.clear();
    NotebookReader reader(path, &sink_);
    ASSERT_EQ(reader.Result(), 0);
    std::vector<Page> pages;
    for (CardData page; reader.Next(page);) pages.push_back({page.ID, page.Title, page.Text});
    reader.WarnOfDamage();
    // The reader hands out the stray page before it knows the other IDs, so the caller sets the ID
    // after the loop.
    if (reader.StrayPageFirst()) pages.front().id = reader.FreshId();
    EXPECT_EQ(pages, Pages(list_));
    EXPECT_EQ(sink_.messages, loadWarnings);
  }
  // The constructor judges only the first line: the file with a bad ID still gives 0, and the
  // error comes from Next.
  for (const auto& [file, code] : {std::pair{"missing.qel", 1}, {"bad_id.qel", 0}}) {
    EXPECT_EQ(NotebookReader(Fixture(file), nullptr).Result(), code) << file;
  }
  NotebookReader damaged(Fixture("bad_id.qel"), nullptr);
  CardData page;
  EXPECT_THROW(damaged.Next(page), ConvertError);
}

TEST_F(NotebookReaderTest, IDsOfALoadedFileServeNewIDsAndLookups) {
  ASSERT_EQ(list_.LoadFromFile(Fixture("duplicate_ids.qel")), 0);
  // Of two pages with the same ID, the first is found.
  EXPECT_EQ(list_.IndexOfID(5), 0);
  std::vector<int32_t> fresh;
  for (int i = 0; i < 6; ++i) fresh.push_back(list_.IDs.NewID());
  // The file holds 5, 5 and 7. The new IDs fill the gap below 5 and then go on above 7; the free 6
  // is passed over.
  EXPECT_EQ(fresh, (std::vector<int32_t>{1, 2, 3, 4, 8, 9}));
}

TEST_F(NotebookReaderTest, HeaderAndTrailingLineCases) {
  struct Case {
    const char* name;
    std::string body;
    std::vector<Page> pages;
    std::vector<int> warnedPages;
    int shortPage = 0;
    int64_t missing = 0;
  };
  // Lengths count bytes, CR LF included: "$Title@2@U@0\r\n\r\n" is 12 + 4 = 16 bytes, so it is all
  // text. " +$1F" reads as 31. A missing CR LF after a last stray line is added. The cut page of
  // length 12 holds "line\r\nli", 8 bytes, so 4 are missing. In the last case length 3 ends
  // between CR and LF; the rest joined as a stray line gives the original bytes again, and page 2
  // lacks 9 - 2 = 7.
  const std::vector<Case> cases = {
      {"signature only", "", {{1, "", ""}}, {}},
      {"field after the length ignored",
       "$Title@1@T@7@x\r\nHello\r\n",
       {{1, "T", "Hello\r\n"}},
       {}},
      {"length 0", "$Title@2@T@0\r\n", {{2, "T", ""}}, {}},
      {"empty title", "$Title@2@@2\r\n\r\n", {{2, "", "\r\n"}}, {}},
      {"blanks, sign and hex", "$Title@ +$1F@T@ $2\r\n\r\n", {{31, "T", "\r\n"}}, {}},
      {"header line inside a text",
       "$Title@1@T@16\r\n$Title@2@U@0\r\n\r\n",
       {{1, "T", "$Title@2@U@0\r\n\r\n"}},
       {}},
      {"empty line after the last text",
       "$Title@1@A@2\r\n\r\n$Title@2@B@2\r\n\r\n\r\n",
       {{1, "A", "\r\n"}, {2, "B", "\r\n\r\n"}},
       {2}},
      {"stray text without CR LF at the end",
       "$Title@1@A@2\r\n\r\nxyz",
       {{1, "A", "\r\nxyz\r\n"}},
       {1}},
      {"only stray lines", "a\r\nb\r\n", {{1, "", "a\r\nb\r\n"}}, {1}},
      {"NUL bytes",
       std::string("$Title@1@a\0b@3\r\nx\0y", 19),
       {{1, std::string("a\0b", 3), std::string("x\0y", 3)}},
       {}},
      {"lone CR and LF", "$Title@1@a\rb@4\r\n\r\r\n\n", {{1, "a\rb", "\r\r\n\n"}}, {}},
      {"file cut inside the last page",
       "$Title@1@A@2\r\n\r\n$Title@2@B@12\r\nline\r\nli",
       {{1, "A", "\r\n"}, {2, "B", "line\r\nli"}},
       {},
       2,
       4},
      {"file cut right after a header", "$Title@1@A@5\r\n", {{1, "A", ""}}, {}, 1, 5},
      {"file cut inside its CR LF", "$Title@1@A@3\r\nx\r", {{1, "A", "x\r"}}, {}, 1, 1},
      {"stray lines, then a page the file ends in",
       "$Title@1@A@3\r\nab\r\nx\r\n$Title@2@B@9\r\nab",
       {{1, "A", "ab\r\nx\r\n"}, {2, "B", "ab"}},
       {1},
       2,
       7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sink_.messages.clear();
    const std::string path = dir_.Write("f.qel", "QEL@010\r\n" + c.body);
    ASSERT_EQ(list_.LoadFromFile(path), 0);
    EXPECT_EQ(Pages(list_), c.pages);
    EXPECT_EQ(sink_.messages, Warnings(path, c.warnedPages, c.shortPage, c.missing));
  }
}

// A file read again after another program changed it is taken only when it is sound.
TEST_F(NotebookReaderTest, SoundFileLoadRefusesDamageAndKeepsTheNotebook) {
  Fill(list_, {{4, "open", "page\r\n"}});
  list_.FileName = "open.qel";
  std::vector<std::string> damage;
  for (const std::string& body :
       {std::string("$Title@1@A@9\r\nabc"), std::string("$Title@1@A@2\r\n\r\nstray\r\n")}) {
    SCOPED_TRACE(body);
    const std::string path = dir_.Write("f.qel", "QEL@010\r\n" + body);
    // A plain load of the same path supplies the expected warnings, since these contain the file
    // name.
    CardList reference;
    RecordingSink warnings;
    reference.SetMessageSink(&warnings);
    ASSERT_EQ(reference.LoadFromFile(path), 0);
    // Damage that LoadFromFile only warns of gives 4 here. The warnings go to damage and not to
    // the sink, and the open notebook stays.
    EXPECT_EQ(list_.LoadSoundFile(path, damage), 4);
    // Also shows that damage starts empty in each call: in the second round it would otherwise
    // hold the first file's warning too.
    EXPECT_EQ(damage, warnings.messages);
    EXPECT_EQ(Pages(list_), (std::vector<Page>{{4, "open", "page\r\n"}}));
    EXPECT_EQ(list_.FileName, "open.qel");
    EXPECT_TRUE(sink_.messages.empty());
  }
  const std::string sound = dir_.Write("g.qel", "QEL@010\r\n$Title@1@A@4\r\nab\r\n");
  ASSERT_EQ(list_.LoadSoundFile(sound, damage), 0);
  EXPECT_TRUE(damage.empty());
  EXPECT_EQ(Pages(list_), (std::vector<Page>{{1, "A", "ab\r\n"}}));
  EXPECT_EQ(list_.FileName, sound);
  EXPECT_TRUE(list_.Identity.known);
}

// The first line may end with the file. As for a signature without pages, one empty page is made.
TEST_F(NotebookReaderTest, SignatureWithoutCrLfGivesOneEmptyPage) {
  ASSERT_EQ(list_.LoadFromFile(dir_.Write("f.qel", "QEL@010")), 0);
  EXPECT_EQ(Pages(list_), (std::vector<Page>{{1, "", ""}}));
}

TEST_F(NotebookReaderTest, FileOfExactBufferMultipleLoadsWithoutWarning) {
  // The file ends exactly on a multiple of 8192 bytes, where the end must not be taken for one
  // more, empty line.
  for (size_t size : {8192u, 16384u}) {
    SCOPED_TRACE(size);
    // The length field's own digits count towards the size.
    const size_t frame = std::string("QEL@010\r\n$Title@1@T@\r\n").size();
    // Looks for a digit count that fits its own number: 8192 - 22 - 4 = 8166 has four digits.
    size_t digits = 1;
    while (std::to_string(size - frame - digits).size() != digits) ++digits;
    const size_t textSize = size - frame - digits;
    std::string bytes = "QEL@010\r\n$Title@1@T@" + std::to_string(textSize) + "\r\n";
    bytes += std::string(textSize - 2, 'x') + "\r\n";
    ASSERT_EQ(bytes.size(), size);
    sink_.messages.clear();
    ASSERT_EQ(list_.LoadFromFile(dir_.Write("f.qel", bytes)), 0);
    ASSERT_EQ(list_.Count(), 1);
    EXPECT_EQ(list_.Items(0).Text.size(), textSize);
    EXPECT_TRUE(sink_.messages.empty());
  }
}

TEST_F(NotebookReaderTest, ManyRunsOfStrayLinesGiveOneWarning) {
  // Page 1 is clean; every later page is followed by a stray line, the last by three lines.
  std::string body = "$Title@1@A@2\r\n\r\n";
  // Large enough that a warning for each run, or work that grows with the square of the pages,
  // would be felt.
  constexpr int kRuns = 1000000;
  for (int id = 2; id <= kRuns + 1; ++id) {
    body += "$Title@" + std::to_string(id) + "@T@2\r\n\r\nstray\r\n";
  }
  // These follow the last "stray" directly, so the three lines are one run and the count stays at
  // kRuns.
  body += "x\r\ny\r\n";
  const std::string path = dir_.Write("f.qel", "QEL@010\r\n" + body);
  ASSERT_EQ(list_.LoadFromFile(path), 0);
  ASSERT_EQ(list_.Count(), kRuns + 1);
  EXPECT_EQ(list_.Items(1).Text, "\r\nstray\r\n");
  EXPECT_EQ(list_.Items(kRuns).Text, "\r\nstray\r\nx\r\ny\r\n");
  // Page 2 is the first with a stray line, and Items counts from 0, so it is Items(1) above.
  EXPECT_EQ(sink_.messages, std::vector<std::string>{StrayWarning(path, 2, kRuns)});
}

TEST_F(NotebookReaderTest, LoadThatFailsAfterStrayLinesWarnsOfNothing) {
  // The stray line comes before the bad ID, so at the time of the error there is already something
  // to warn of. The warning has to wait until the load has succeeded.
  const std::string path =
      dir_.Write("f.qel", "QEL@010\r\n$Title@1@A@2\r\n\r\nstray\r\n$Title@x@B@2\r\n");
  EXPECT_THROW(list_.LoadFromFile(path), ConvertError);
  EXPECT_TRUE(sink_.messages.empty());
}

TEST_F(NotebookReaderTest, ErrorsLeaveTheOpenNotebookIntact) {
  struct Case {
    const char* fileOrBody;
    std::string message;
  };
  // The message quotes the field as it stands in the file. 2147483648 is one more than a 32-bit ID
  // can hold. A leading blank is allowed, a trailing one is not, so ' 2 ' fails. After "\x89" the
  // "@" is a trail byte: the title runs on to the end of the line and the length is empty. A last
  // line of just "$Title" is a header too, with an empty ID.
  const std::vector<Case> cases = {
      {"bad_id.qel", "'x1'"},
      {"negative_length.qel", "'-5'"},
      {"missing_length.qel", "''"},
      {"$Title@1@T@7x\r\n", "'7x'"},
      {"$Title@2147483648@T@2\r\n", "'2147483648'"},
      {"$Title@1@T@$FFFFFFFF\r\n", "'$FFFFFFFF'"},
      {"$Title@1@T@ 2 \r\n", "' 2 '"},
      {"$Title@1@T@+\r\n", "'+'"},
      {"$Title@1@T@$\r\n", "'$'"},
      {"$Title@1@A@2\r\n\r\n$Title@@T@2\r\n", "''"},
      {"$Title@1@"
       "\x89"
       "@2\r\n\r\n",
       "''"},
      {"$Title@1@A@2\r\n\r\n$Title", "''"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fileOrBody);
    Fill(list_, {{4, "open", "page\r\n"}, {6, "two", ""}});
    list_.FileName = "open.qel";
    const std::string name = c.fileOrBody;
    // An entry ending in ".qel" names a fixture; another is the body of a file written here.
    const std::string path =
        name.ends_with(".qel") ? Fixture(name) : dir_.Write("f.qel", "QEL@010\r\n" + name + "\r\n");
    try {
      list_.LoadFromFile(path);
      ADD_FAILURE() << "no ConvertError";
    } catch (const ConvertError& e) {
      EXPECT_EQ(std::string(e.what()), c.message + QEL_SJIS(" は整数ではありません"));
    }
    EXPECT_EQ(Pages(list_), (std::vector<Page>{{4, "open", "page\r\n"}, {6, "two", ""}}));
    EXPECT_EQ(list_.FileName, "open.qel");
    // The IDs are a list apart from the pages, so a failed load must leave them alone as well.
    EXPECT_EQ(list_.IDs.Count(), 2);
    EXPECT_EQ(list_.IDs[0], 4);
  }
}

TEST_F(NotebookReaderTest, ReadErrorRaisesInOutErrorAndKeepsTheNotebook) {
  Fill(list_, {{4, "open", "page\r\n"}});
  list_.FileName = "open.qel";
  // This file opens, but reading from its start fails, so the error comes while reading and not as
  // code 1.
  EXPECT_THROW(list_.LoadFromFile("/proc/self/mem"), InOutError);
  EXPECT_EQ(Pages(list_), (std::vector<Page>{{4, "open", "page\r\n"}}));
  EXPECT_EQ(list_.FileName, "open.qel");
}

TEST_F(NotebookReaderTest, JapaneseFileNameRoundTrips) {
  // The list takes the name in Shift-JIS, while on disk the file has the UTF-8 name, under which
  // it is read below.
  const std::string name = dir_.File("") + QEL_SJIS("日本語のノート.qel");
  Fill(list_, {{1, "T", "x\r\n"}});
  ASSERT_EQ(list_.SaveToFile(name), 0);
  EXPECT_EQ(test::ReadFile(dir_.File("日本語のノート.qel")), "QEL@010\r\n$Title@1@T@3\r\nx\r\n");
  // Emptied, so that the pages compared below can only come from the file.
  list_.Clear();
  ASSERT_EQ(list_.LoadFromFile(name), 0);
  EXPECT_EQ(list_.FileName, name);
  EXPECT_EQ(Pages(list_), (std::vector<Page>{{1, "T", "x\r\n"}}));
}

// The first page's length is told from the header alone, whatever the file holds after it; what
// does not say it plainly is taken as the whole file or left to the open.
TEST_F(NotebookReaderTest, FirstPageLengthComesFromTheFirstHeader) {
  // 71680 bytes, long enough to push the end of the header out of the part that is looked at.
  const std::string longTitle(70 << 10, 'T');
  struct Case {
    const char* name;
    std::string bytes;
    int64_t length;  // -1: the file's size
  };
  // The length is taken as the header states it, even when only "short" follows, so it is no
  // measure of the bytes present. A valid first line whose first header is not found in the part
  // looked at gives the file's size. A wrong first line or a length that is no number gives 0. The
  // double-byte title checks that its trail byte "@" does not end the field.
  const std::vector<Case> cases = {
      {"header", "QEL@010\r\n$Title@1@T@1000000000\r\nshort", 1000000000},
      {"double-byte title with an @ trail byte",
       "QEL@010\r\n$Title@1@" + QEL_SJIS("ァ") + "@12\r\n", 12},
      {"stray lines first", "QEL@010\r\nline\r\n$Title@1@T@3\r\nabc", -1},
      {"header beyond the first bytes", "QEL@010\r\n$Title@1@" + longTitle + "@3\r\nabc", -1},
      {"no notebook", "text\r\n$Title@1@T@3\r\nabc", 0},
      {"length no number", "QEL@010\r\n$Title@1@T@x\r\nabc", 0},
      {"empty file", "", 0},
  };
  for (const Case& c : cases) {
    test::WriteFile(dir_.File("peek.qel"), c.bytes);
    EXPECT_EQ(FirstPageLength(dir_.File("peek.qel")),
              c.length < 0 ? static_cast<int64_t>(c.bytes.size()) : c.length)
        << c.name;
  }
  // What cannot be read gives 0 and no exception; reporting it is left to the load.
  EXPECT_EQ(FirstPageLength(dir_.File("missing.qel")), 0);
  EXPECT_EQ(FirstPageLength(dir_.path()), 0);
}

}  // namespace
}  // namespace qel
