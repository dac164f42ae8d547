/*
 * Runs qeltool's export on notebooks saved in a temporary folder and checks exit codes, messages,
 * file names and contents. The fixture saves two notebooks that link to each other, and each of
 * its tests exports them, or changed versions of them, into an output folder that does not exist
 * at first. Listings taken before and after a failing run show that it left nothing behind.
 * Failures in the middle of a run are provoked by calling the export in-process with file
 * operations that fail at a chosen call.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <regex>
#include <set>

#include "tool/html_export.h"
#include "tool_test_support.h"

namespace qel::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// Folders are listed too, with paths relative to the given folder. Comparing the whole set
// therefore reveals a surplus entry as well as a missing one, and the order in which the disk
// lists them does not matter.
std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    names.insert(fs::relative(entry.path(), folder).string());
  }
  return names;
}

std::string PercentDecoded(const std::string& url) {
  std::string out;
  for (std::size_t i = 0; i < url.size(); ++i) {
    // Two characters must follow the percent sign; otherwise it is copied as it stands. Decoding
    // works byte by byte, so %E8%B3%87 becomes the three UTF-8 bytes of one character.
    if (url[i] == '%' && i + 2 < url.size()) {
      out += static_cast<char>(std::stoi(url.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += url[i];
    }
  }
  return out;
}

// Every href of every page of the output: none absolute, none broken.
void ExpectNoBrokenLinks(const std::string& folder, int& links) {
  const std::regex href("href=\"([^\"]*)\"");
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.path().extension() != ".html") continue;
    const std::string html = ReadFile(entry.path().string());
    EXPECT_THAT(html, Not(HasSubstr("file:")));
    for (std::sregex_iterator it(html.begin(), html.end(), href), end; it != end; ++it) {
      const std::string url = (*it)[1];
      // Web links lead out of the export and cannot be looked up on disk, so they are neither
      // tested nor counted.
      if (url.starts_with("https://")) continue;
      EXPECT_FALSE(url.starts_with("/")) << url;
      // A relative link starts from the folder of the page that holds it: ../b/1.html in
      // out/a/1.html means out/b/1.html.
      EXPECT_TRUE(fs::exists(entry.path().parent_path() / PercentDecoded(url)))
          << entry.path() << ": " << url;
      ++links;
    }
  }
}

class ExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(dir_.File("資料 1.txt"), "attached\n");
    // Page 1 mixes links that lead somewhere with three that do not: page 7, MISSING.QEL and
    // gone.txt. The last two pages share the ID 2, so they cannot both have a file named by the ID
    // alone.
    SaveNotebook(a_, {Utf8Page(1, "目次 <&>",
                               "a < b & \"c\"\r\n<*2> <B.QEL*1> <*7> <MISSING.QEL*1>\r\n<" +
                                   dir_.File("資料 1.txt") + "> <" + dir_.File("gone.txt") +
                                   "> <https://example.org/?a=1&b=2>\r\n<資料 1.txt>\r\n"),
                      {2, "", "<b.qel*2>\r\n"},
                      {2, "same ID", "second page with ID 2\r\n"}});
    SaveNotebook(b_, {{1, "B", "<A.QEL*1>\r\n"}, {2, "B2", "text\r\n"}});
  }

  // Must stay the first member: the paths below are initialized from it, in order of declaration.
  TempDir dir_;
  std::string a_ = dir_.File("a.qel");
  std::string b_ = dir_.File("b.qel");
  std::string out_ = dir_.File("out");
};

TEST_F(ExportTest, HtmlPagesLinkRelativelyAndOnlyWhereSomethingIs) {
  const ToolRun run = RunQeltool({"export", "--format", "html", a_, b_, "-o", out_});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(Entries(out_),
            (std::set<std::string>{"a", "a/.qeltool-export", "a/qel.css", "a/index.html",
                                   "a/1.html", "a/2.html", "a/2_3.html", "b", "b/.qeltool-export",
                                   "b/qel.css", "b/index.html", "b/1.html", "b/2.html"}));
  int links = 0;
  ExpectNoBrokenLinks(out_, links);
  // Without a minimum, the link check would also pass if it had found no links at all.
  EXPECT_GT(links, 10);

  const std::string page = ReadFile(out_ + "/a/1.html");
  EXPECT_THAT(page, HasSubstr("<html lang=\"ja\">"));
  EXPECT_THAT(page, HasSubstr("<meta charset=\"utf-8\">"));
  EXPECT_THAT(page, HasSubstr("<title>目次 &lt;&amp;&gt;</title>"));
  // Links without a target remain as escaped text, while those to page 2 and to the other notebook
  // become anchors. The notebook is found although the link spells b.qel in upper case.
  EXPECT_THAT(page, HasSubstr("<pre>\na &lt; b &amp; &quot;c&quot;\n"
                              "<a href=\"2.html\">&lt;*2&gt;</a> "
                              "<a href=\"../b/1.html\">&lt;B.QEL*1&gt;</a> &lt;*7&gt; "
                              "&lt;MISSING.QEL*1&gt;\n"));
  // Named with its folder and by a bare name, which is taken beside the notebook.
  const std::string fileHref = "<a href=\"../../%E8%B3%87%E6%96%99%201.txt\">";
  // Two steps up lead from out/a to the temporary folder. The two kanji are six UTF-8 bytes, each
  // percent-encoded, and the space becomes %20.
  EXPECT_THAT(page, HasSubstr(fileHref + "&lt;" + dir_.File("資料 1.txt")));
  EXPECT_THAT(page, HasSubstr(fileHref + "&lt;資料 1.txt&gt;</a>"));
  EXPECT_THAT(page, HasSubstr("&lt;" + dir_.File("gone.txt") + "&gt;"));
  EXPECT_THAT(page, HasSubstr("<a href=\"https://example.org/?a=1&amp;b=2\">"));
  EXPECT_THAT(ReadFile(out_ + "/a/2.html"), HasSubstr("<a href=\"../b/2.html\">"));
  EXPECT_THAT(ReadFile(out_ + "/b/1.html"), HasSubstr("<a href=\"../a/1.html\">"));
  // A link to a notebook that is not exported stays text.
  ASSERT_EQ(RunQeltool({"export", "--format=html", a_, "-o", dir_.File("alone")}).code, 0);
  EXPECT_THAT(ReadFile(dir_.File("alone/a/1.html")), HasSubstr("&lt;B.QEL*1&gt;"));
}

// What an HTML parser would drop or refuse: the first newline after <pre>, control characters,
// and an empty heading.
TEST_F(ExportTest, HtmlKeepsALeadingEmptyLineShowsControlsAndTitlesEveryPage) {
  SaveNotebook(a_, {{4, "", "\r\nafter an empty line\r\nesc\x1b del\x7f bell\x07 tab\there\r\n"}});
  ASSERT_EQ(RunQeltool({"export", "--format", "html", a_, "-o", out_}).code, 0);
  const std::string page = ReadFile(out_ + "/a/4.html");
  // The parser drops the first newline after the tag, so the second one is what shows the empty
  // line. Control characters appear as their Unicode pictures, U+2400 plus the code: 0x1b gives
  // U+241B. Delete has U+2421, and the tab stays.
  EXPECT_THAT(
      page,
      HasSubstr("<pre>\n\nafter an empty line\nesc\u241b del\u2421 bell\u2407 tab\there\n</pre>"));
  EXPECT_THAT(page, HasSubstr("<title>*4</title>"));
  EXPECT_THAT(page, HasSubstr("<h1>*4</h1>"));
  // The character class leaves out tab, line feed and carriage return, which are allowed in the
  // page.
  EXPECT_FALSE(std::regex_search(page, std::regex("[\x01-\x08\x0b\x0c\x0e-\x1f\x7f]")));
}

TEST_F(ExportTest, PageFilesAreNamedByIdAndTitleAndListedInPageOrder) {
  ASSERT_EQ(RunQeltool({"export", "--format", "markdown", a_, "-o", out_}).code, 0);
  ASSERT_EQ(RunQeltool({"export", "--format", "text", b_, "-o", out_}).code, 0);
  // A file name is the ID and what is usable of the title: the space in "same ID" turns into an
  // underscore, "<&>" vanishes, and a page without a title has just its ID.
  EXPECT_EQ(Entries(out_), (std::set<std::string>{"a", "a/.qeltool-export", "a/1-目次.md", "a/2.md",
                                                  "a/2_3-same_ID.md", "b", "b/.qeltool-export",
                                                  "b/1-B.txt", "b/2-B2.txt"}));
  EXPECT_EQ(ReadFile(out_ + "/b/2-B2.txt"), "ID: 2\nTitle: B2\n\ntext\n");
  EXPECT_THAT(ReadFile(out_ + "/a/.qeltool-export"),
              HasSubstr("page: 1-目次.md\npage: 2.md\npage: 2_3-same_ID.md\n"));
  // A page put in front renames no other file, and import keeps the order.
  SaveNotebook(
      b_, {{5, "new/..\\:*?\"<>|\t", "x\r\n"}, {1, "B", "<A.QEL*1>\r\n"}, {2, "B2", "text\r\n"}});
  ASSERT_EQ(RunQeltool({"export", "--format", "text", b_, "-o", out_}).code, 0);
  EXPECT_EQ(ReadFile(out_ + "/b/2-B2.txt"), "ID: 2\nTitle: B2\n\ntext\n");
  EXPECT_TRUE(fs::exists(out_ + "/b/5-new.txt"));
  ASSERT_EQ(RunQeltool({"import", "--format", "text", out_ + "/b", "-o", dir_.File("c.qel")}).code,
            0);
  // Sorted by name, 1-B.txt would come before 5-new.txt, so equal bytes show that the order 5, 1,
  // 2 was kept. They also show that the full title returns, although the file name holds only
  // "new".
  EXPECT_EQ(ReadFile(dir_.File("c.qel")), ReadFile(b_));
}

TEST_F(ExportTest, ANewExportReplacesOnlyWhatTheOldOneWrote) {
  ASSERT_EQ(RunQeltool({"export", "--format", "markdown", a_, b_, "-o", out_}).code, 0);
  WriteFile(out_ + "/mine.txt", "keep");
  SaveNotebook(b_, {{9, "new", "new\r\n"}});
  ASSERT_EQ(RunQeltool({"export", "--format", "markdown", b_, "-o", out_}).code, 0);
  EXPECT_TRUE(fs::exists(out_ + "/mine.txt"));
  // The second run names only the other notebook, so the folder of the first one must survive it.
  EXPECT_TRUE(fs::exists(out_ + "/a/1-目次.md"));
  EXPECT_FALSE(fs::exists(out_ + "/b/1-B.md"));
  EXPECT_THAT(ReadFile(out_ + "/b/9-new.md"), HasSubstr("<!-- qel id: 9 -->"));
}

// What holds a notebook's folder name is replaced only when an export of that notebook made it
// and nothing else is in it; else the export stops before writing anything.
TEST_F(ExportTest, WhatAnExportDidNotWriteStopsItUntouched) {
  // Each case puts an obstacle where the notebook's folder would go; the message is the expected
  // error text after the output folder and a slash.
  struct Case {
    const char* what;
    std::function<void(const std::string& folder)> make;
    const char* message;
  };
  // It has the same file name as the fixture's notebook but lies in another folder, so both
  // exports claim the folder "a".
  const std::string other = dir_.File("other/a.qel");
  fs::create_directory(dir_.File("other"));
  SaveNotebook(other, {{1, "x", "x\r\n"}});
  const std::vector<Case> cases = {
      {"a user's file in the folder",
       [&](const std::string& folder) {
         ASSERT_EQ(RunQeltool({"export", "--format", "html", a_, "-o", out_}).code, 0);
         WriteFile(folder + "/notes.txt", "mine");
       },
       "a/notes.txt: not a file that the export wrote"},
      {"a user's file by the name", [&](const std::string& folder) { WriteFile(folder, "mine"); },
       "a: not a folder that qeltool export made"},
      {"a user's folder", [&](const std::string& folder) { fs::create_directory(folder); },
       "a: not a folder that qeltool export made"},
      {"another notebook's export",
       [&](const std::string&) {
         ASSERT_EQ(RunQeltool({"export", "--format", "html", other, "-o", out_}).code, 0);
       },
       "a: the export of another notebook: "},
      {"a link to an export",
       [&](const std::string& folder) {
         ASSERT_EQ(RunQeltool({"export", "--format", "html", a_, "-o", dir_.File("real")}).code, 0);
         // The link leads to a genuine export of the same notebook and is refused all the same,
         // because the name itself is not a folder.
         fs::create_directory_symlink(dir_.File("real/a"), folder);
       },
       "a: not a folder that qeltool export made"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(out_);
    fs::remove_all(dir_.File("real"));
    fs::create_directory(out_);
    // These are names that an export uses inside a notebook's folder. Placed one level higher,
    // they belong to the user and must keep their contents.
    WriteFile(out_ + "/index.html", "my index");
    WriteFile(out_ + "/qel.css", "my style");
    c.make(out_ + "/a");
    // Taken after the obstacle is in place, so that the comparison covers it too.
    const std::set<std::string> before = Entries(out_);
    const ToolRun run = RunQeltool({"export", "--format", "html", a_, "-o", out_});
    EXPECT_EQ(run.code, 2);
    EXPECT_THAT(run.err, HasSubstr(out_ + "/" + c.message));
    EXPECT_EQ(Entries(out_), before);
    EXPECT_EQ(ReadFile(out_ + "/index.html"), "my index");
    EXPECT_EQ(ReadFile(out_ + "/qel.css"), "my style");
  }
}

TEST_F(ExportTest, SameFileNamesGetFoldersOfTheirOwn) {
  fs::create_directory(dir_.File("sub"));
  SaveNotebook(dir_.File("sub/A.QEL"), {{1, "x", "x\r\n"}});
  ASSERT_EQ(RunQeltool({"export", "--format", "text", a_, dir_.File("sub/A.QEL"), "-o", out_}).code,
            0);
  EXPECT_TRUE(fs::exists(out_ + "/a/2_3-same_ID.txt"));
  EXPECT_TRUE(fs::exists(out_ + "/A-2/1-x.txt"));  // "a" and "A" are one name on some disks
}

TEST_F(ExportTest, AnOutputFolderThatCannotBeMadeGivesCode2) {
  WriteFile(dir_.File("file"), "x");
  // In turn a plain file, a path that runs through a file, and a folder whose parents do not
  // exist. The output folder is created only when its parent is there.
  for (const std::string& output :
       {dir_.File("file"), dir_.File("file/sub"), dir_.File("no/such/folder")}) {
    const ToolRun run = RunQeltool({"export", "--format", "html", a_, "-o", output});
    EXPECT_EQ(run.code, 2) << output;
    EXPECT_THAT(run.err, HasSubstr("qeltool: " + output + ": ")) << output;
  }
  EXPECT_EQ(Entries(dir_.path()), (std::set<std::string>{"a.qel", "b.qel", "file", "資料 1.txt"}));
}

// Fails the nth write, or the nth rename, as a full disk or a vanished folder would.
class FailingOps : public FileOps {
 public:
  FailingOps(int failWrite, int failRename) : failWrite_(failWrite), failRename_(failRename) {}
  ssize_t Write(int fd, const char* data, size_t size) override {
    // The count goes up before the comparison, so the first call is number 1 and a limit of 0
    // never fails. Only the chosen call fails; later ones reach the real operation again.
    if (++writes_ == failWrite_) {
      errno = ENOSPC;
      return -1;
    }
    return FileOps::Write(fd, data, size);
  }
  int Rename(const std::string& from, const std::string& to, unsigned flags) override {
    if (++renames_ == failRename_) {
      errno = EXDEV;
      return -1;
    }
    return FileOps::Rename(from, to, flags);
  }

 private:
  int failWrite_;
  int failRename_;
  int writes_ = 0;
  int renames_ = 0;
};

// Calls the export directly, since the command line offers no way to pass in file operations. The
// language is fixed to English for the message checks, and err is overwritten with this run's
// messages.
int ExportWith(FileOps& ops, const std::vector<std::string>& notebooks, const std::string& out,
               std::string& err) {
  std::ostringstream outStream;
  std::ostringstream errStream;
  ExportOptions options;
  options.format = PageFormat::Html;
  options.notebooks = notebooks;
  options.outputFolder = out;
  const int code = Export(options, ToolIo{outStream, errStream, Language::English}, ops);
  err = errStream.str();
  return code;
}

TEST_F(ExportTest, AFailedWriteRemovesWhatTheExportWrote) {
  std::string err;
  FailingOps failing(4, 0);
  EXPECT_EQ(ExportWith(failing, {a_, b_}, out_, err), 2);
  EXPECT_THAT(err, HasSubstr("No space left on device"));
  EXPECT_FALSE(fs::exists(out_));  // made by the export, so it goes too

  // This time the folder exists beforehand and holds a user's file, so the clean-up has to leave
  // both.
  fs::create_directory(out_);
  WriteFile(out_ + "/mine.txt", "keep");
  FailingOps againFailing(6, 0);
  EXPECT_EQ(ExportWith(againFailing, {a_, b_}, out_, err), 2);
  EXPECT_EQ(Entries(out_), (std::set<std::string>{"mine.txt"}));
}

TEST_F(ExportTest, AFailedMoveIntoPlacePutsTheOldExportBack) {
  ASSERT_EQ(RunQeltool({"export", "--format", "html", a_, b_, "-o", out_}).code, 0);
  const std::string before = ReadFile(out_ + "/a/1.html");
  const std::set<std::string> entries = Entries(out_);
  // The new version has a single page. Had its folder stayed in place, 2.html and 2_3.html would
  // be missing from the listing and 1.html would hold the changed text.
  SaveNotebook(a_, {{1, "changed", "changed\r\n"}});
  std::string err;
  FailingOps failing(0, 2);  // a is in place when b fails
  EXPECT_EQ(ExportWith(failing, {a_, b_}, out_, err), 2);
  EXPECT_THAT(err, HasSubstr(out_ + "/b: "));
  EXPECT_EQ(Entries(out_), entries);
  EXPECT_EQ(ReadFile(out_ + "/a/1.html"), before);
}

TEST(RelativeUrlTest, WalksUpToTheCommonFolder) {
  // The common folder is /a: two steps up leave c and b, then the path goes down to x/y.txt. The
  // first argument is taken as a folder, not as a file in one.
  EXPECT_EQ(RelativeUrl("/a/b/c", "/a/x/y.txt"), "../../x/y.txt");
  EXPECT_EQ(RelativeUrl("/a/b", "/a/b/c d.txt"), "c%20d.txt");
  EXPECT_EQ(RelativeUrl("/out/n", "/"), "../../");
  EXPECT_EQ(RelativeUrl("/a", "/a"), ".");
}

}  // namespace
}  // namespace qel::test
