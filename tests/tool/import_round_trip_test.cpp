/*
 * Puts notebooks through export and import by the real commands and then feeds import with page
 * files written by hand. The round trip tests first save a notebook with the program's own writer,
 * then ask for the same bytes back in both formats, so what they compare is the saved form. The
 * import tests share a folder of pages and one notebook path: they write files, run the command,
 * and read the notebook back to see its IDs, titles and texts, or check the messages and that no
 * notebook was made or changed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "text/codec.h"
#include "tool_test_support.h"

namespace qel::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Every byte pair with a CP932 lead byte, valid or not, one page per lead byte; the single bytes
// (CR, LF and NUL alone among them); the characters that CP932 holds twice; titles with what a
// header has to carry; duplicate, negative and extreme IDs.
std::vector<CardData> EveryCp932Character() {
  std::vector<CardData> pages;
  std::string singles;
  for (int b = 0; b < 256; ++b) {
    singles += static_cast<char>(b);
    singles += ' ';  // so that a lead byte stands alone
  }
  pages.push_back({1, "single bytes", singles + "\r\n"});
  int32_t id = 2;
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    // Bytes 0xA0 to 0xDF do not start a pair in CP932, where the half-width katakana are single
    // bytes. That leaves 60 lead bytes, which take the IDs 2 to 61.
    if (lead > 0x9F && lead < 0xE0) continue;
    std::string text;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      text += static_cast<char>(lead);
      text += static_cast<char>(trail);
      // Breaks the line after the trail bytes 0x5F, 0x7F, 0x9F, 0xBF and 0xDF, so a line holds at
      // most 32 pairs. The last line, 0xE0 to 0xFC, gets its CR LF when the page is added.
      if (trail % 32 == 31) text += "\r\n";
    }
    std::string title = "lead ";
    title += static_cast<char>(lead);
    title += '\x40';  // a trail byte with the value of "@"
    pages.push_back({id++, title, text + "\r\n"});
  }
  // ID 7 is already that of the page for lead byte 0x86, and the next page takes it once more:
  // three pages with one ID must come back separately and in order.
  pages.push_back({7, "\xED\x40\x87\x9A\xFA\x5B \"quoted\" \\ back\tslash \x80\xFD ",
                   "\xED\x40\xFA\x5C\x87\x9A\x81\xE6\xFA\x5B\xEE\xEF\xFA\x40\r\n"});
  // The length is given because the text holds a NUL, which would otherwise end it. It counts the
  // 20 characters written and the literal's closing NUL, so it must change with the text. The
  // lines "---" and "ID: 3" look like a page file's header but have to come back as text.
  pages.push_back({7, "", std::string("\r\x0a\0\r\r\n\r\n---\r\nID: 3\r\n", 21)});
  pages.push_back({-5, "  spaces  ", "ends with a lead byte\x81"});
  pages.push_back({2147483647, "max", "\r\n"});
  pages.push_back({0, "zero", ""});
  return pages;
}

// Saves through the program's writer, exports, imports, and compares the two files.
void ExpectRoundTrip(const std::string& notebook, const char* format) {
  TempDir dir;
  const std::string saved = ReadFile(notebook);
  const ToolRun out = RunQeltool({"export", "--format", format, notebook, "-o", dir.File("out")});
  // An ASSERT here leaves only this function; the calling test goes on with its next format.
  ASSERT_EQ(out.code, 0) << out.err;
  // Export puts the pages in a folder named after the notebook without its extension: "every.qel"
  // goes to out/every.
  const std::string stem = fs::path(notebook).stem().string();
  const ToolRun in = RunQeltool(
      {"import", "--format", format, dir.File("out/" + stem), "-o", dir.File("back.qel")});
  ASSERT_EQ(in.code, 0) << in.err;
  // Import also reports replaced characters and skipped files here, so a round trip has to be
  // silent as well as equal.
  EXPECT_EQ(in.err, "");
  EXPECT_TRUE(ReadFile(dir.File("back.qel")) == saved) << notebook << " as " << format;
}

TEST(ImportRoundTripTest, EveryCp932CharacterComesBackByteForByte) {
  TempDir dir;
  const std::string notebook = dir.File("every.qel");
  ASSERT_FALSE(SaveNotebook(notebook, EveryCp932Character()).empty());
  ExpectRoundTrip(notebook, "markdown");
  ExpectRoundTrip(notebook, "text");
}

TEST(ImportRoundTripTest, TheTestNotebooksComeBackByteForByte) {
  TempDir dir;
  // Counts the notebooks that loaded. Those that fail to load are passed over without a word, so
  // without the minimum at the end an empty folder or a broken loader would let the test pass.
  int tried = 0;
  for (const char* folder : {"/model", "/tool"}) {
    for (const auto& entry : fs::directory_iterator(std::string(QEL_TEST_DATA_DIR) + folder)) {
      CardList pages;
      try {
        if (pages.LoadFromFile(entry.path().string()) != 0) continue;
      } catch (const std::exception&) {
        continue;  // the damaged ones
      }
      // As the program saves it: every text then ends with CR LF.
      const std::string saved = dir.File(entry.path().filename().string());
      // The reference is this fresh save and not the file in the test data, whose bytes may differ
      // from what the writer makes of the same pages.
      ASSERT_EQ(pages.SaveToFile(saved), 0) << saved;
      ExpectRoundTrip(saved, "markdown");
      ExpectRoundTrip(saved, "text");
      ++tried;
    }
  }
  EXPECT_GE(tried, 8);
}

class ImportTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directory(pages_); }

  void Write(const std::string& name, const std::string& content) {
    WriteFile(pages_ + "/" + name, content);
  }
  // Reads the notebook back in page order. The pages are copied out, so they outlive the local
  // list.
  std::vector<CardData> Imported() {
    CardList list;
    EXPECT_EQ(list.LoadFromFile(notebook_), 0);
    std::vector<CardData> pages;
    for (int i = 0; i < list.Count(); ++i) pages.push_back(list.Items(i));
    return pages;
  }

  // Has to stay the first member: the initializers of the two paths below call it, and members are
  // initialized in the order of their declaration.
  TempDir dir_;
  std::string pages_ = dir_.File("pages");
  std::string notebook_ = dir_.File("n.qel");
};

// The pages follow the file names, not the order of writing. b.md holds ID 1 and d.md ID 2, so
// a.md and c.md get 3 and 4. As d.md comes last, the IDs in all headers must be known before a
// fresh one is given out. A header may lack the ID, as in c.md, or the title, as in d.md.
TEST_F(ImportTest, FilesWithoutHeaderGetFreshIdsAndTheirNameAsTitle) {
  Write("b.md", "---\nid: 1\ntitle: \"B\"\n---\n<OTHER.QEL*3>\n");
  Write("a.md", "editor text\r\nwith CR LF\r\n");
  Write("c.md", "---\ntitle: 無題\n---\nlf only\n");
  Write("d.md", "---\nid: 2\n---\n");
  Write("skip.txt", "not markdown");
  ASSERT_EQ(RunQeltool({"import", "--format", "markdown", pages_, "-o", notebook_}).code, 0);
  const auto pages = Imported();
  ASSERT_EQ(pages.size(), 4u);
  EXPECT_EQ(pages[0].ID, 3);
  EXPECT_EQ(pages[0].Title, "a");
  EXPECT_EQ(pages[0].Text, "editor text\r\nwith CR LF\r\n");
  EXPECT_EQ(pages[1].ID, 1);
  EXPECT_EQ(pages[1].Text, "<OTHER.QEL*3>\r\n");
  EXPECT_EQ(pages[2].ID, 4);
  EXPECT_EQ(pages[2].Title, ToCp932("無題"));
  EXPECT_EQ(pages[3].ID, 2);
  EXPECT_EQ(pages[3].Title, "d");
}

TEST_F(ImportTest, UnencodableCharactersAreReportedAndNothingIsWritten) {
  // Stands for an earlier notebook, which a failed import must leave as it was.
  WriteFile(notebook_, "old");
  Write("1.md", "---\nid: 1\ntitle: \"a😀\"\n---\nok\nx 🙂 y\n");
  Write("2.md", "bad \xFF byte\n");
  const ToolRun run = RunQeltool({"import", "--format", "markdown", pages_, "-o", notebook_});
  EXPECT_EQ(run.code, 2);
  EXPECT_THAT(run.err,
              HasSubstr(pages_ + "/1.md:3:2: a character that CP932 cannot hold: U+1F600"));
  EXPECT_THAT(run.err,
              HasSubstr(pages_ + "/1.md:6:3: a character that CP932 cannot hold: U+1F642"));
  EXPECT_THAT(run.err, HasSubstr(pages_ + "/2.md:1:5: bytes that are not UTF-8"));
  EXPECT_THAT(run.err, HasSubstr("no notebook was written"));
  EXPECT_EQ(ReadFile(notebook_), "old");

  const ToolRun replaced =
      RunQeltool({"import", "--format=markdown", "--replace", pages_, "-o", notebook_});
  EXPECT_EQ(replaced.code, 0);
  // The two emoji and the one byte that is not UTF-8 make three.
  EXPECT_THAT(replaced.err, HasSubstr("3 characters written as \"〓\""));
  const auto pages = Imported();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].Title, ToCp932("a〓"));
  EXPECT_EQ(pages[0].Text, ToCp932("ok\r\nx 〓 y\r\n"));
  EXPECT_EQ(pages[1].Text, ToCp932("bad 〓 byte\r\n"));
}

TEST_F(ImportTest, BadFilesAndFoldersGiveCode2) {
  Write("1.md", "---\nid: 1\ntitle: \"a@b\"\n---\n");
  Write("2.md", "---\nid: one\n---\n");
  ToolRun run = RunQeltool({"import", "--format", "markdown", pages_, "-o", notebook_});
  EXPECT_EQ(run.code, 2);
  // Both files are named after one run, so import goes on past the first bad header before it
  // gives up.
  EXPECT_THAT(run.err, HasSubstr(pages_ + "/1.md:3: a title cannot hold \"@\" or a line break"));
  EXPECT_THAT(run.err, HasSubstr(pages_ + "/2.md:2: malformed header"));
  EXPECT_FALSE(fs::exists(notebook_));

  run = RunQeltool({"import", "--format", "text", pages_, "-o", notebook_});
  EXPECT_EQ(run.code, 2);
  EXPECT_THAT(run.err, HasSubstr("no page files (*.txt)"));
  run = RunQeltool({"import", "--format", "text", dir_.File("missing"), "-o", notebook_});
  EXPECT_EQ(run.code, 2);
  EXPECT_THAT(run.err, HasSubstr(dir_.File("missing") + ": No such file or directory"));

  // With one good page the import gets as far as writing, so the error is now that of the missing
  // output folder.
  Write("3.txt", "text\n");
  run = RunQeltool({"import", "--format", "text", pages_, "-o", dir_.File("no/such/n.qel")});
  EXPECT_EQ(run.code, 2);
  EXPECT_THAT(run.err, HasSubstr(dir_.File("no/such/n.qel") + ": cannot write"));
}

}  // namespace
}  // namespace qel::test
