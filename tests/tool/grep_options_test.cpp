// grep's options as grep users know them, the find-all window's folding, and the characters that
// CP932 holds under more than one code.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "tool_process.h"
#include "tool_test_support.h"

namespace qel::test {
namespace {

class GrepOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SaveNotebook(notebook_,
                 {Utf8Page(1, "t", "apple pie\r\nPineapple\r\nno fruit\r\nApple and apple\r\n"),
                  Utf8Page(-2, "k", "ｻﾝﾌﾟﾙ と サンプル と さんぷる\r\nＱＥＬ\r\n"),
                  // 纊 under its NEC-selected and its IBM code; ∵ under JIS, NEC and IBM codes.
                  {3, "codes", "\xED\x40 nec\r\n\xFA\x5C ibm\r\n\x81\xE6\x87\x9A\xFA\x5B"}});
  }

  std::string Line(const std::string& rest) const { return notebook_ + ":" + rest + "\n"; }

  TempDir dir_;
  std::string notebook_ = dir_.File("n.qel");
};

TEST_F(GrepOptionsTest, OptionsSelectAndShapeTheLines) {
  struct Case {
    std::vector<std::string> options;
    std::string out;
  };
  const std::vector<Case> cases = {
      {{"apple"}, Line("1:1:apple pie") + Line("1:2:Pineapple") + Line("1:4:Apple and apple")},
      {{"-c", "apple"}, notebook_ + ":3\n"},
      {{"-l", "apple"}, notebook_ + "\n"},
      {{"-w", "apple"}, Line("1:1:apple pie") + Line("1:4:Apple and apple")},
      {{"-wi", "APPLE"}, Line("1:1:apple pie") + Line("1:4:Apple and apple")},
      {{"-v", "p"},
       Line("1:3:no fruit") + Line("-2:1:ｻﾝﾌﾟﾙ と サンプル と さんぷる") + Line("-2:2:ＱＥＬ") +
           Line("3:1:纊\xEF\xB8\x80 nec") + Line("3:2:纊 ibm") +
           Line("3:3:∵∵\xEF\xB8\x80∵\xEF\xB8\x81")},
      {{"-vc", "p"}, notebook_ + ":6\n"},
      {{"-o", "-i", "apple"},
       Line("1:1:apple") + Line("1:2:apple") + Line("1:4:Apple") + Line("1:4:apple")},
      {{"-e", "pie", "-e", "fruit"}, Line("1:1:apple pie") + Line("1:3:no fruit")},
      {{"-oe", "pie", "--regexp=app"},
       Line("1:1:app") + Line("1:1:pie") + Line("1:2:app") + Line("1:4:app")},
      {{"--fold", "-o", "サンプル"},
       Line("-2:1:ｻﾝﾌﾟﾙ") + Line("-2:1:サンプル") + Line("-2:1:さんぷる")},
      {{"--fold", "-i", "qel"}, Line("-2:2:ＱＥＬ")},
      {{"qel"}, ""},
      // The line shows each code as it is: the codec marks the second code with U+FE00.
      {{"纊"}, Line("3:1:纊\xEF\xB8\x80 nec") + Line("3:2:纊 ibm")},
      {{"-o", "∵"}, Line("3:3:∵") + Line("3:3:∵\xEF\xB8\x80") + Line("3:3:∵\xEF\xB8\x81")},
      {{"--color=always", "pie"},
       "\x1b[35m\x1b[K" + notebook_ +
           "\x1b[m\x1b[K\x1b[36m\x1b[K:\x1b[m\x1b[K\x1b[32m\x1b[K1\x1b[m\x1b[K\x1b[36m\x1b[K:"
           "\x1b[m\x1b[K\x1b[32m\x1b[K1\x1b[m\x1b[K\x1b[36m\x1b[K:\x1b[m\x1b[Kapple "
           "\x1b[01;31m\x1b[Kpie\x1b[m\x1b[K\n"},
      {{"--color=auto", "pie"}, Line("1:1:apple pie")},  // not a terminal
      {{"--json", "-w", "apple"},
       "[\n  {\"notebook\": \"" + notebook_ +
           "\", \"id\": 1, \"line\": 1, \"file_line\": 3, \"text\": \"apple pie\", \"matches\": "
           "[{\"start\": 0, \"end\": 5, \"file_line\": 3}]},\n  {\"notebook\": \"" +
           notebook_ +
           "\", \"id\": 1, \"line\": 4, \"file_line\": 6, \"text\": \"Apple and apple\", "
           "\"matches\": [{\"start\": 10, \"end\": 15, \"file_line\": 6}]}\n]\n"},
      {{"--json", "--fold", "ｻﾝ"},
       "[\n  {\"notebook\": \"" + notebook_ +
           "\", \"id\": -2, \"line\": 1, \"file_line\": 8, \"text\": \"ｻﾝﾌﾟﾙ と サンプル と "
           "さんぷる\", "
           "\"matches\": [{\"start\": 0, \"end\": 2, \"file_line\": 8}, {\"start\": 8, \"end\": "
           "10, \"file_line\": 8}, {\"start\": 15, \"end\": 17, \"file_line\": 8}]}\n]\n"},
      {{"--json", "nothing"}, "[]\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"grep"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(notebook_);
    const ToolRun run = RunQeltool(args);
    EXPECT_EQ(run.out, c.out) << ::testing::PrintToString(c.options);
    EXPECT_EQ(run.code, c.out.empty() || c.out == "[]\n" ? 1 : 0)
        << ::testing::PrintToString(c.options) << run.err;
  }
}

TEST_F(GrepOptionsTest, ColorAutoColoursOnATerminalOnly) {
  for (const bool terminal : {false, true}) {
    for (const char* option : {"--color", "--color=auto", "--colour=auto"}) {
      std::ostringstream out;
      std::ostringstream err;
      EXPECT_EQ(
          RunTool({"grep", option, "pie", notebook_}, {out, err, Language::English, terminal}), 0);
      EXPECT_EQ(out.str().find("\x1b[01;31m\x1b[Kpie") != std::string::npos, terminal) << option;
    }
  }
  std::ostringstream out;
  std::ostringstream err;
  RunTool({"grep", "--color=never", "pie", notebook_}, {out, err, Language::English, true});
  EXPECT_EQ(out.str(), Line("1:1:apple pie"));
}

TEST_F(GrepOptionsTest, QuietAndListStopAtTheFirstHit) {
  const std::string missing = dir_.File("missing.qel");
  const ToolRun quiet = RunQeltool({"grep", "-q", "apple", notebook_, missing});
  EXPECT_EQ(quiet.code, 0);
  EXPECT_EQ(quiet.out, "");
  EXPECT_EQ(quiet.err, "");  // it stopped before the missing notebook
  EXPECT_EQ(RunQeltool({"grep", "-q", "none", notebook_}).code, 1);
  const ToolRun list = RunQeltool({"grep", "-l", "-e", "x", "-e", "apple", notebook_, notebook_});
  EXPECT_EQ(list.out, notebook_ + "\n" + notebook_ + "\n");
}

TEST_F(GrepOptionsTest, BadOptionsGiveCode2) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"grep", "--color=sometimes", "a", notebook_},
        {"grep", "--json", "-c", "a", notebook_},
        {"grep", "-e"},
        {"grep", "-e", "a"},
        {"grep", "-e", "", notebook_}}) {
    const ToolRun run = RunQeltool(args);
    EXPECT_EQ(run.code, 2) << ::testing::PrintToString(args);
    EXPECT_THAT(run.err, ::testing::StartsWith("qeltool: "));
  }
}

// With SIGPIPE ignored a closed pipe is a write error: grep stops there instead of reading every
// notebook to the end, and says so with code 2.
TEST_F(GrepOptionsTest, AWriteErrorStopsTheSearch) {
  std::vector<CardData> pages;
  for (int i = 1; i <= 2000; ++i) pages.push_back(Utf8Page(i, "p", std::string(200, 'a') + "\r\n"));
  SaveNotebook(notebook_, pages);
  std::vector<std::string> args = {"grep", "a"};
  for (int i = 0; i < 400; ++i) args.push_back(notebook_);
  args.push_back(dir_.File("missing.qel"));  // a search that went on would tell of this one
  ProgramSetup closing;
  closing.ignoreSigpipe = true;
  closing.closeOutputEarly = true;
  closing.seconds = 60;
  const ProgramRun run = RunProgram(args, closing);
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.code, 2);
  EXPECT_THAT(run.err, ::testing::HasSubstr("cannot write to standard output"));
  EXPECT_EQ(run.err, "qeltool: cannot write to standard output\n");  // once: it stopped
}

// -n gives the line of the notebook file itself, for editors that read FILE:LINE: and open the
// file there: the lines are counted by LF bytes, as editors count them, whatever the page texts
// and headers hold.
class GrepFileLinesTest : public ::testing::Test {
 protected:
  // A page as the file holds it: its header line and its text.
  static std::string Page(int id, const std::string& title, const std::string& text) {
    return "$Title@" + std::to_string(id) + "@" + title + "@" + std::to_string(text.size()) +
           "\r\n" + text;
  }

  void SetUp() override {
    const std::string first = "first hit\r\nsecond\nhit after LF\r\n";  // a lone LF
    const std::string third = "a\rhit cr\r\nx hit\r\n";                 // a lone CR
    WriteFile(notebook_, "QEL@010\r\n" + Page(1, "t", first) + Page(2, "empty", "") +
                             Page(3, "lone\nLF", third) +     // a header on two lines
                             Page(4, "last", "no end hit"));  // no final CR LF
    WriteFile(stray_, "QEL@010\r\nstray hit\r\n" + Page(1, "t", "hit\r\n"));
  }

  // The lines of a file as an editor counts them.
  static std::vector<std::string> FileLines(const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream bytes(ReadFile(path));
    for (std::string line; std::getline(bytes, line);) lines.push_back(line);
    return lines;
  }

  TempDir dir_;
  std::string notebook_ = dir_.File("n.qel");
  std::string stray_ = dir_.File("stray.qel");
};

TEST_F(GrepFileLinesTest, LineNumbersAreTheLinesOfTheFile) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const std::string n = notebook_;
  const std::vector<Case> cases = {
      {{"-n", "hit", n},
       n + ":3:first hit\n" + n + ":5:second␊hit after LF\n" + n + ":9:a␍hit cr\n" + n +
           ":10:x hit\n" + n + ":12:no end hit\n"},
      {{"-on", "hit", n},
       n + ":3:hit\n" + n + ":5:hit\n" + n + ":9:hit\n" + n + ":10:hit\n" + n + ":12:hit\n"},
      {{"-n", "hit", stray_}, stray_ + ":2:stray hit\n" + stray_ + ":4:hit\n"},
      // An empty page stands where its text would start.
      {{"-vn", "first", n},
       n + ":4:second␊hit after LF\n" + n + ":7:\n" + n + ":9:a␍hit cr\n" + n + ":10:x hit\n" + n +
           ":12:no end hit\n"},
      {{"-n", "-e", "second", "-e", "after", n}, n + ":4:second␊hit after LF\n"},
      {{"-cn", "hit", n}, n + ":5\n"},
      {{"-ln", "hit", n, stray_}, n + "\n" + stray_ + "\n"},
      {{"-qn", "hit", n}, ""},
      {{"--json", "hit", stray_},
       "[\n  {\"notebook\": \"" + stray_ +
           "\", \"id\": 2, \"line\": 1, \"file_line\": 2, \"text\": \"stray hit\", \"matches\": "
           "[{\"start\": 6, \"end\": 9, \"file_line\": 2}]},\n  {\"notebook\": \"" +
           stray_ +
           "\", \"id\": 1, \"line\": 1, \"file_line\": 4, \"text\": \"hit\", \"matches\": "
           "[{\"start\": 0, \"end\": 3, \"file_line\": 4}]}\n]\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"grep"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ToolRun run = RunQeltool(args);
    EXPECT_EQ(run.out, c.out) << ::testing::PrintToString(c.args);
    EXPECT_EQ(run.code, 0) << ::testing::PrintToString(c.args) << run.err;
  }
  // A second line of the page, after its lone LF, is the file line after the hit's.
  const std::string json = RunQeltool({"grep", "--json", "after", notebook_}).out;
  EXPECT_THAT(json, ::testing::HasSubstr("\"line\": 2, \"file_line\": 4, "));
  EXPECT_THAT(json, ::testing::HasSubstr("\"file_line\": 5}"));

  // Each line named holds its hit in the file.
  const std::vector<std::string> lines = FileLines(notebook_);
  std::istringstream out(RunQeltool({"grep", "-on", "hit", notebook_}).out);
  for (std::string line; std::getline(out, line);) {
    const std::size_t number = std::stoul(line.substr(notebook_.size() + 1));
    ASSERT_LE(number, lines.size()) << line;
    EXPECT_THAT(lines[number - 1], ::testing::HasSubstr("hit")) << line;
  }
}

// The output read as vim reads a grep program's output (its grepformat) opens the notebook on
// the line of each hit.
TEST_F(GrepFileLinesTest, VimQuickfixLandsOnTheHits) {
  if (std::system("vim --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "vim is not installed";
  const std::string output = dir_.File("hits.txt");
  const std::string landed = dir_.File("landed.txt");
  WriteFile(output, RunQeltool({"grep", "-n", "hit", notebook_}).out);
  const std::string script =
      "let &efm = &grepformat | cgetfile " + output +
      " | let r = [] | for i in range(1, len(getqflist())) | exe 'cc' i | "
      "call add(r, line('.') . ' ' . (stridx(getline('.'), 'hit') >= 0)) | endfor | "
      "call writefile(r, '" +
      landed + "') | qa!";
  const std::string command =
      "timeout 30 vim -es -N -u NONE -i NONE -c \"" + script + "\" </dev/null >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadFile(landed), "3 1\n5 1\n9 1\n10 1\n12 1\n");
}

}  // namespace
}  // namespace qel::test
