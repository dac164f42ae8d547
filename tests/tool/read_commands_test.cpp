// ls, cat and grep, the help, and what every command says to bad input.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "text/codec.h"
#include "tool/tool_io.h"
#include "tool_test_support.h"

extern char** environ;

namespace qel::test {
namespace {

using ::testing::HasSubstr;

// The four pages have the IDs 1, 3, 2, 3, so position and ID differ from the second page on, and
// ID 3 occurs twice. The third page is titled "3", which makes that argument match both an ID and
// a title.
class ReadCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last page's text is given with its length, 16, because a plain literal would end at the
    // NUL: 10 bytes up to the first line end, then "NUL", the zero byte and CR LF.
    SaveNotebook(notebook_, {Utf8Page(1, "目次", "一行目\r\nsecond LINE\r\n"),
                             Utf8Page(3, "メモ", "ヂ and ア\r\nneedle\r\nx needle y\r\n"),
                             {2, "3", "the page titled 3\r\n"},
                             {3, "dup", std::string("tab\there\r\nNUL\0\r\n", 16)}});
  }

  // Must stay above notebook_, whose initializer calls it; members are initialized in the order of
  // their declaration.
  TempDir dir_;
  std::string notebook_ = dir_.File("n.qel");
};

TEST_F(ReadCommandsTest, LsListsPositionIdAndTitle) {
  const ToolRun run = RunQeltool({"ls", notebook_});
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.out, "1\t1\t目次\n2\t3\tメモ\n3\t2\t3\n4\t3\tdup\n");

  const ToolRun json = RunQeltool({"ls", "--json", notebook_});
  EXPECT_EQ(json.out,
            "[\n  {\"position\": 1, \"id\": 1, \"title\": \"目次\"},\n"
            "  {\"position\": 2, \"id\": 3, \"title\": \"メモ\"},\n"
            "  {\"position\": 3, \"id\": 2, \"title\": \"3\"},\n"
            "  {\"position\": 4, \"id\": 3, \"title\": \"dup\"}\n]\n");

  // --raw prints the title's CP932 bytes unconverted; together with --json it is refused as bad
  // usage.
  EXPECT_EQ(RunQeltool({"ls", "--raw", notebook_}).out,
            "1\t1\t" + ToCp932("目次") + "\n2\t3\t" + ToCp932("メモ") + "\n3\t2\t3\n4\t3\tdup\n");
  EXPECT_EQ(RunQeltool({"ls", "--raw", "--json", notebook_}).code, 2);
}

TEST(LsTest, TitlesCannotBreakTheColumnsOrReachTheTerminal) {
  TempDir dir;
  const std::string notebook = dir.File("t.qel");
  SaveNotebook(notebook, {{1, "a\tb", "x"}, {2, "\x1b[31mred\x7f", "x"}, {3, "c:\\d", "x"}});
  EXPECT_EQ(RunQeltool({"ls", notebook}).out,
            "1\t1\ta\\tb\n2\t2\t\\x1b[31mred\\x7f\n3\t3\tc:\\\\d\n");
  EXPECT_THAT(RunQeltool({"ls", "--json", notebook}).out,
              HasSubstr("\"title\": \"\\u001b[31mred\\u007f\""));
}

// A number is tried as an ID before it is tried as a title: "3" finds the first page with ID 3,
// not the page titled "3". The second page with that ID is reached by its title, "dup". Its NUL is
// printed as a visible symbol, while the tab stays a tab.
TEST_F(ReadCommandsTest, CatFindsPagesByIdOrTitle) {
  struct Case {
    const char* page;
    std::string text;
  };
  for (const Case& c :
       {Case{"1", "一行目\nsecond LINE\n"}, Case{"*1", "一行目\nsecond LINE\n"},
        Case{"3", "ヂ and ア\nneedle\nx needle y\n"},  // the first page with ID 3
        Case{"*2", "the page titled 3\n"}, Case{"メモ", "ヂ and ア\nneedle\nx needle y\n"},
        Case{"dup", "tab\there\nNUL␀\n"}}) {
    const ToolRun run = RunQeltool({"cat", notebook_, c.page});
    EXPECT_EQ(run.code, 0) << c.page;
    EXPECT_EQ(run.out, c.text) << c.page;
  }
  // With --raw the CR LF line ends stay as well; the normal output has plain LF.
  EXPECT_EQ(RunQeltool({"cat", "--raw", notebook_, "1"}).out, ToCp932("一行目\r\nsecond LINE\r\n"));
  // "*3x" does not fall back to ID 3: what follows the star must be a whole number.
  for (const char* missing : {"*3x", "9", "*9", "なし"}) {
    const ToolRun run = RunQeltool({"cat", notebook_, missing});
    EXPECT_EQ(run.code, 2) << missing;
    EXPECT_THAT(run.err, HasSubstr("no such page")) << missing;
  }
}

// Each ambiguous argument has two candidates: "3" is the ID of the first page and the title of the
// second, "*9" the title of the third and a way to write the ID of the fourth. --id and --title
// settle it and do not fall back on each other, so --id nine and --title 9 both fail.
TEST(CatTest, IdAndTitleSayWhichIsMeant) {
  TempDir dir;
  const std::string notebook = dir.File("t.qel");
  SaveNotebook(notebook, {{3, "first", "ID 3\r\n"},
                          {4, "3", "titled 3\r\n"},
                          {5, "*9", "titled *9\r\n"},
                          {9, "nine", "ID 9\r\n"}});
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* out;
  };
  for (const Case& c : {Case{{"3"}, 0, "ID 3\n"}, Case{{"--title", "3"}, 0, "titled 3\n"},
                        Case{{"--id", "3"}, 0, "ID 3\n"}, Case{{"--id", "*3"}, 0, "ID 3\n"},
                        Case{{"*9"}, 0, "ID 9\n"}, Case{{"--title", "*9"}, 0, "titled *9\n"},
                        Case{{"--id", "nine"}, 2, ""}, Case{{"--title", "9"}, 2, ""},
                        Case{{"--id", "--title", "3"}, 2, ""}}) {
    std::vector<std::string> args = {"cat", notebook};
    // Puts the options before the notebook and the page after it: {"--title", "3"} becomes cat
    // --title NOTEBOOK 3. Each case needs at least one argument, because the last one is split off
    // as the page.
    args.insert(args.begin() + 1, c.args.begin(), c.args.end() - 1);
    args.push_back(c.args.back());
    const ToolRun run = RunQeltool(args);
    EXPECT_EQ(run.code, c.code) << c.args.back();
    EXPECT_EQ(run.out, c.out) << c.args.back();
  }
}

// Each line of output gives path, page ID, line number within the page and the line itself. The 3
// is the ID; the page stands at position 2.
TEST_F(ReadCommandsTest, GrepPrintsEachLineWithAHitOnce) {
  const ToolRun run = RunQeltool({"grep", "needle", notebook_});
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.out, notebook_ + ":3:2:needle\n" + notebook_ + ":3:3:x needle y\n");
  EXPECT_EQ(RunQeltool({"grep", "-F", "x n", notebook_}).out, notebook_ + ":3:3:x needle y\n");
}

// Without -i "line" misses "LINE", and a search without hits returns 1. The second run with -i
// also shows that short options can be joined, as -iF.
TEST_F(ReadCommandsTest, GrepIgnoresCaseOfSingleByteLettersOnly) {
  EXPECT_EQ(RunQeltool({"grep", "line", notebook_}).code, 1);
  EXPECT_EQ(RunQeltool({"grep", "-i", "line", notebook_}).out, notebook_ + ":1:2:second LINE\n");
  EXPECT_EQ(RunQeltool({"grep", "-iF", "LINE", notebook_}).out, notebook_ + ":1:2:second LINE\n");
  // ヂ is 0x83 0x61 and ア 0x83 0x41: folding the trail byte would make them one.
  EXPECT_EQ(RunQeltool({"grep", "-i", "ア", notebook_}).out, notebook_ + ":3:1:ヂ and ア\n");
}

TEST(GrepTest, FindsNoHitInsideADoubleByteCharacter) {
  TempDir dir;
  const std::string notebook = dir.File("t.qel");
  // The trail bytes of ヂ (0x83 0x61) and ア (0x83 0x41) are "a" and "A".
  SaveNotebook(notebook, {Utf8Page(7, "t", "ヂア\r\nzaz\r\nアA\r\n")});
  EXPECT_EQ(RunQeltool({"grep", "a", notebook}).out, notebook + ":7:2:zaz\n");
  EXPECT_EQ(RunQeltool({"grep", "-i", "a", notebook}).out,
            notebook + ":7:2:zaz\n" + notebook + ":7:3:アA\n");
  // Folded byte by byte, ア and ヂ would be the same bytes.
  EXPECT_EQ(RunQeltool({"grep", "-i", "ヂ", notebook}).out, notebook + ":7:1:ヂア\n");
  EXPECT_EQ(RunQeltool({"grep", "-i", "Aア", notebook}).code, 1);
}

TEST_F(ReadCommandsTest, GrepOverSeveralNotebooksAndItsExitCodes) {
  const std::string other = dir_.File("o.qel");
  SaveNotebook(other, {{5, "o", "needle\r\n"}});
  // Hits come in the order of the arguments, not sorted by path.
  EXPECT_EQ(
      RunQeltool({"grep", "needle", other, notebook_}).out,
      other + ":5:1:needle\n" + notebook_ + ":3:2:needle\n" + notebook_ + ":3:3:x needle y\n");
  EXPECT_EQ(RunQeltool({"grep", "nothing", other, notebook_}).code, 1);
  // A notebook that cannot be opened makes the code 2, but the hits from the readable one are
  // still printed.
  const ToolRun missing = RunQeltool({"grep", "needle", other, dir_.File("missing.qel")});
  EXPECT_EQ(missing.code, 2);
  EXPECT_EQ(missing.out, other + ":5:1:needle\n");
  // The emoji has no CP932 code, so the pattern is an error rather than a search without hits; an
  // empty pattern is an error too.
  EXPECT_EQ(RunQeltool({"grep", "😀", other}).code, 2);
  EXPECT_EQ(RunQeltool({"grep", "", other}).code, 2);
}

// The loose lines become an untitled page at position 1 with ID 3, an ID that pages A and B do not
// use. grep has to print the same ID, or its result could not be passed on to another command.
TEST(GrepTest, APageOfLinesBeforeTheFirstHeaderHasTheIdThatLsShows) {
  const std::string notebook = std::string(QEL_TEST_DATA_DIR) + "/model/stray_before_first.qel";
  const ToolRun ls = RunQeltool({"ls", notebook});
  EXPECT_EQ(ls.out, "1\t3\t\n2\t1\tA\n3\t2\tB\n");
  const ToolRun grep = RunQeltool({"grep", "loose", notebook});
  EXPECT_EQ(grep.out, notebook + ":3:1:loose line\n");
  EXPECT_EQ(grep.err, ls.err);  // the one warning, once
}

TEST(ToolHelpTest, LanguageFollowsTheLocale) {
  struct Case {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    Language language;
  };
  // LC_ALL goes before LC_MESSAGES, and that before LANG. An empty value counts as unset, so the
  // second case falls through to LC_MESSAGES, while "C" in LC_ALL is a real choice and beats a
  // Japanese LANG. With nothing set the language is English.
  for (const Case& c : {Case{nullptr, nullptr, "ja_JP.UTF-8", Language::Japanese},
                        Case{"", "ja_JP.UTF-8", "C", Language::Japanese},
                        Case{"C", nullptr, "ja_JP.UTF-8", Language::English},
                        Case{nullptr, nullptr, nullptr, Language::English},
                        Case{nullptr, nullptr, "en_US.UTF-8", Language::English}}) {
    EXPECT_EQ(LanguageOfLocale(c.lcAll, c.lcMessages, c.lang), c.language)
        << (c.lang ? c.lang : "(unset)");
  }
  const ToolRun japanese = RunQeltool({"--help"}, Language::Japanese);
  EXPECT_EQ(japanese.code, 0);
  EXPECT_THAT(japanese.out, HasSubstr("使い方: qeltool コマンド"));
  EXPECT_THAT(japanese.out, HasSubstr("終了コード: 0 成功"));
  const ToolRun english = RunQeltool({"--help"});
  EXPECT_THAT(english.out, HasSubstr("Usage: qeltool COMMAND"));
  EXPECT_EQ(english.code, 0);
}

TEST(ToolHelpTest, EachCommandHasItsHelpAndTheToolItsVersion) {
  for (const char* command :
       {"ls", "cat", "show", "grep", "check", "diff", "merge", "mv", "export", "import"}) {
    for (const Language language : {Language::English, Language::Japanese}) {
      const ToolRun run = RunQeltool({command, "--help"}, language);
      EXPECT_EQ(run.code, 0);
      EXPECT_THAT(run.out,
                  HasSubstr(std::string(language == Language::English ? "Usage: " : "使い方: ") +
                            "qeltool " + command))
          << command;
      // "help X" and "X --help" must print the same text.
      EXPECT_EQ(RunQeltool({"help", command}, language).out, run.out);
    }
  }
  // --help works although grep's pattern and notebook are absent, so it has to be handled before
  // the arguments are counted.
  EXPECT_THAT(RunQeltool({"grep", "-i", "--help"}).out, HasSubstr("--fold"));
  EXPECT_THAT(RunQeltool({"--help"}).out, HasSubstr("Usage: qeltool COMMAND"));
  const ToolRun version = RunQeltool({"--version"});
  EXPECT_EQ(version.code, 0);
  // MatchesRegex compares the whole output, so extra text before or after the version would fail.
  EXPECT_THAT(version.out, ::testing::MatchesRegex("qeltool [0-9]+\\.[0-9]+\n"));
}

TEST(ToolUsageTest, BadUsageGivesAClearMessageAndCode2) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const std::string notebook = ToolFixture("links.qel");
  // Both spellings of an option's value occur, "--format pdf" and "--format=text". The known
  // formats depend on the command: html is refused for import here, while the export runs below
  // use it.
  for (const Case& c :
       {Case{{}, "no command given"}, Case{{"frobnicate"}, "unknown command"},
        Case{{"ls"}, "too few arguments"}, Case{{"ls", notebook, notebook}, "too many arguments"},
        Case{{"ls", "--color", notebook}, "unknown option: --color"},
        Case{{"grep", "-x", "a", notebook}, "unknown option: -x"},
        Case{{"export", notebook, "-o"}, "-o needs a value"},
        Case{{"export", "--format", "pdf", notebook, "-o", "x"}, "unknown format"},
        Case{{"import", "--format", "html", "d", "-o", "x"}, "unknown format"},
        Case{{"export", notebook, "-o", "x"}, "--format is missing"},
        Case{{"import", "--format=text", "d"}, "-o is missing"}}) {
    const ToolRun run = RunQeltool(c.args);
    EXPECT_EQ(run.code, 2) << c.message;
    EXPECT_THAT(run.err, HasSubstr(c.message));
    EXPECT_THAT(run.err, HasSubstr("see qeltool --help"));
  }
  EXPECT_THAT(RunQeltool({"frobnicate"}, Language::Japanese).err,
              HasSubstr("知らないコマンドです: frobnicate"));
}

// The same five bad inputs go through five commands, so each has to report a load failure alike,
// with the path in front. check returns 2 here as well; its code 1 is for findings in a notebook
// it could load.
TEST(ToolInputTest, UnreadableNotebooksGiveAClearMessageAndCode2) {
  TempDir dir;
  WriteFile(dir.File("plain.txt"), "not a notebook\r\n");
  struct Case {
    std::string notebook;
    const char* message;
  };
  const std::string model = std::string(QEL_TEST_DATA_DIR) + "/model/";
  for (const Case& c :
       {Case{model + "bad_id.qel", "the notebook is damaged: 'x1' is not an integer"},
        Case{model + "negative_length.qel", "the notebook is damaged"},
        Case{dir.File("missing.qel"), "cannot open: No such file or directory"},
        Case{dir.path(), "cannot open: Is a directory"},
        Case{dir.File("plain.txt"), "not a QEL notebook"}}) {
    // The first element spells out its type because the loop deduces the list's element type from
    // it; the bare braces after it could not supply one.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"ls", c.notebook},
          {"cat", c.notebook, "1"},
          {"grep", "a", c.notebook},
          {"check", c.notebook},
          {"export", "--format=html", c.notebook, "-o", dir.File("out")}}) {
      const ToolRun run = RunQeltool(args);
      EXPECT_EQ(run.code, 2) << args[0] << " " << c.notebook;
      EXPECT_THAT(run.err, HasSubstr(c.notebook + ": " + c.message)) << args[0];
    }
  }
}

// Stray lines are no load failure: ls still succeeds, and the warning goes to the error stream,
// apart from the listing.
TEST(ToolInputTest, StrayLinesLoadWithAWarning) {
  const ToolRun run =
      RunQeltool({"ls", std::string(QEL_TEST_DATA_DIR) + "/model/short_length.qel"});
  EXPECT_EQ(run.code, 0);
  EXPECT_THAT(run.err, HasSubstr("warning: damaged file: "));
  EXPECT_THAT(run.err, HasSubstr("short_length.qel: page 1: 1 runs of lines outside any page"));
  EXPECT_THAT(RunQeltool({"ls", std::string(QEL_TEST_DATA_DIR) + "/model/short_length.qel"},
                         Language::Japanese)
                  .err,
              HasSubstr("警告: ファイルが不正: "));
}

// The program as installed: its real streams, its exit code and the locale of its environment.
TEST(QeltoolProgramTest, RunsWithTheLocalesLanguage) {
  const std::string program = std::string(QEL_BINARY_DIR) + "/qeltool";
  // Starts the real program and returns its output and exit code. Both output streams go into one
  // pipe, so error messages are found in out, and err stays empty.
  auto run = [&](std::vector<std::string> args, const char* lang) {
    int pipeEnds[2];
    EXPECT_EQ(pipe(pipeEnds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    args.insert(args.begin(), program);
    // These are pointers into the strings of args, so they are collected after the insert above,
    // which may move those strings. The null pointer marks the end of the list.
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::string langVariable = std::string("LANG=") + lang;
    // The child gets LANG and nothing else; an LC_ALL or LC_MESSAGES from the environment of the
    // test run would otherwise override it.
    std::vector<char*> env = {langVariable.data(), nullptr};
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), env.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to close its write end before reading: read reports the end once no write end
    // is open, so the loop below would wait forever.
    close(pipeEnds[1]);
    ToolRun result;
    char buffer[4096];
    // Reads to the end before waiting for the child. In the other order a child that fills the
    // pipe would block on writing while the parent waits for its exit.
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
      result.out.append(buffer, n);
    close(pipeEnds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit code; -1 matches none of the expected ones.
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
  };
  const ToolRun help = run({"--help"}, "ja_JP.UTF-8");
  EXPECT_EQ(help.code, 0);
  EXPECT_THAT(help.out, HasSubstr("使い方: qeltool"));
  const ToolRun missing = run({"cat", "/nonexistent/n.qel", "1"}, "C");
  EXPECT_EQ(missing.code, 2);
  EXPECT_THAT(missing.out, HasSubstr("qeltool: /nonexistent/n.qel: cannot open"));
  const ToolRun check = run({"check", ToolFixture("links.qel")}, "C");
  EXPECT_EQ(check.code, 1);
}

}  // namespace
}  // namespace qel::test
