// The Markdown export read by a real CommonMark parser with GitHub's extensions: what it shows
// must be the page as written.
#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "tool/markdown_text.h"
#include "tool/utf8_text.h"
#include "tool_test_support.h"

namespace qel::test {
namespace {

namespace fs = std::filesystem;

// Renders with the five extensions attached, so that tables, strikethrough, bare addresses and
// task lists are recognized if the export fails to escape them. With the default options raw HTML
// is replaced by a comment.
std::string RenderGfm(const std::string& markdown) {
  // Has to come first, as the lookup by name below finds only registered extensions.
  cmark_gfm_core_extensions_ensure_registered();
  cmark_parser* parser = cmark_parser_new(CMARK_OPT_DEFAULT);
  for (const char* name : {"table", "strikethrough", "autolink", "tagfilter", "tasklist"}) {
    cmark_parser_attach_syntax_extension(parser, cmark_find_syntax_extension(name));
  }
  cmark_parser_feed(parser, markdown.data(), markdown.size());
  cmark_node* document = cmark_parser_finish(parser);
  // The extension list belongs to the parser, so the parser is freed only after rendering. The
  // HTML is a buffer of its own that the caller frees, once it is copied.
  char* html =
      cmark_render_html(document, CMARK_OPT_DEFAULT, cmark_parser_get_syntax_extensions(parser));
  std::string out = html;
  free(html);
  cmark_node_free(document);
  cmark_parser_free(parser);
  return out;
}

// The text a browser shows of the parser's HTML: a line per <br />, tags gone, references read.
std::string VisibleText(std::string html) {
  html = std::regex_replace(html, std::regex("<br />\n"), "\n");
  // Tags go before references are read. The other way round, a "&lt;b&gt;" in the page would turn
  // into a tag and vanish.
  html = std::regex_replace(html, std::regex("<[^>]*>"), "");
  std::string out;
  for (std::size_t i = 0; i < html.size(); ++i) {
    if (html[i] != '&') {
      out += html[i];
      continue;
    }
    const std::size_t end = html.find(';', i);
    const std::string name = html.substr(i + 1, end - i - 1);
    if (name == "lt") out += '<';
    if (name == "gt") out += '>';
    if (name == "amp") out += '&';
    if (name == "quot") out += '"';
    // Goes on after the semicolon, so each reference is read once: "&amp;lt;" gives "&lt;" and not
    // "<".
    i = end;
  }
  return out;
}

// For the expected text: a parser shows nothing of the empty lines at the end of a page.
std::string WithoutFinalLineBreaks(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// The lines are joined into one page, so the order counts too: "===" would make a heading of the
// line above it, "|---|---|" a table of "a | b", and an open "~~~" or "```" would swallow what
// follows.
const char* const kAwkwardLines[] = {
    "---",
    "2*3=6 と 4*5=20",
    "&amp; &lt; &#32;",
    "<script>alert(1)</script>",
    "~~~",
    "```",
    "# not a heading",
    "title above a rule",
    "===",
    "1. not a list",
    "2) nor this",
    "- nor this",
    "+ nor this",
    "* nor this",
    "> not a quote",
    "    not code",
    "\tnot code either",
    "ends with spaces  ",
    "a | b",
    "|---|---|",
    "[x](y) ![i](j) [r]: /u",
    "\\ and \\\\ and a\\",
    "_a_ __b__ ~~c~~ `d`",
    "<https://example.org> www.example.org x@example.org",
    "https://x.org/a_b?c=1&d=2#e_ a_b@x.org www.x.org/~y_z http://[::1]:8/",
    "- [ ] task",
    "全角　スペース ＃ ＊",
    "$x$ ^y^ {z}",
};

TEST(MarkdownRenderTest, AParserShowsEveryLineAsWritten) {
  std::string text;
  for (const char* line : kAwkwardLines) text += std::string(line) + "\n";
  // Beside the awkward lines: empty lines at the start, inside and at the end, a single letter, a
  // page of two spaces, which must stay visible, and an empty page, which must render to nothing.
  for (const std::string& page : std::vector<std::string>{
           text, "\n\nstarts with empty lines\n\n\nand has some inside\n\n\n", "x", "  ", ""}) {
    const std::string markdown = MarkdownOfText(page, {});
    const std::string html = RenderGfm(markdown);
    EXPECT_EQ(VisibleText(html),
              WithoutFinalLineBreaks(page) +
                  (page.find_first_not_of('\n') == std::string::npos ? "" : "\n"))
        << markdown << "\n"
        << html;
    // One paragraph of text and line breaks, nothing the parser made of the text but links to
    // mail addresses, which show the address as written.
    EXPECT_TRUE(std::regex_search(
        html, std::regex("^(<p>([^<]|<br />|<a href=\"mailto:[^\"]*\">|</a>)*</p>\n)?$")))
        << html;
    // Compares with the whole page, so the final line breaks that the HTML does not show must
    // still be in the Markdown.
    EXPECT_EQ(TextOfMarkdown(markdown), page);
  }
}

TEST(MarkdownRenderTest, LinksBecomeMarkdownLinksAndReadBackAsTheirText) {
  const std::string page = "see <*2> and <B.QEL*1>\n<*3>";
  // Each link is the byte where it starts, the byte after its end, and its target: "<*2>" begins
  // after the four bytes of "see " and so takes 4 to 8, and the line break at 22 puts the last one
  // at 23.
  const std::vector<MarkdownLink> links = {
      {4, 8, "2-x (y).md"}, {13, 22, "../b/1-B.md"}, {23, 27, "3.md"}};
  const std::string markdown = MarkdownOfText(page, links);
  const std::string html = RenderGfm(markdown);
  EXPECT_EQ(VisibleText(html), page + "\n");
  EXPECT_THAT(html, ::testing::HasSubstr("<a href=\"2-x%20(y).md\">&lt;*2&gt;</a>"));
  EXPECT_THAT(html, ::testing::HasSubstr("<a href=\"../b/1-B.md\">&lt;B.QEL*1&gt;</a>"));
  // Reading back keeps the link's text and drops its target, so import needs no knowledge of the
  // file names.
  EXPECT_EQ(TextOfMarkdown(markdown), page);
}

// The whole export: heading, comment header, file names; and import gives back the bytes.
TEST(MarkdownRenderTest, ExportedPagesRenderAndImportBackByteForByte) {
  TempDir dir;
  std::string text;
  for (const char* line : kAwkwardLines) text += std::string(line) + "\r\n";
  const std::string notebook = dir.File("n.qel");
  // The second page has no title and a text of line breaks only, which a browser would not show
  // but import must restore. It is also what the link <*7> points to.
  const std::string bytes = SaveNotebook(
      notebook, {Utf8Page(5, "# *題* <名>  ", text + "<*7>\r\n"), Utf8Page(7, "", "\r\n\r\n")});
  ASSERT_EQ(RunQeltool({"export", "--format=markdown", notebook, "-o", dir.File("out")}).code, 0);
  // The file name is the ID and what is left of the title: "* <" between the two characters
  // becomes one "_", and the marks and spaces at both ends are dropped. The heading checked below
  // still shows the title in full.
  const std::string first = ReadFile(dir.File("out/n/5-題_名.md"));
  const std::string html = RenderGfm(first);
  // The header is a comment, which the parser drops as raw HTML.
  EXPECT_THAT(
      html, ::testing::StartsWith("<!-- raw HTML omitted -->\n<h1># *題* &lt;名&gt;  </h1>\n<p>"));
  EXPECT_THAT(html, ::testing::HasSubstr("<a href=\"7.md\">&lt;*7&gt;</a>"));
  // Starts at the first paragraph, past the comment and the heading. The expected text goes
  // through CP932 and back, as the page did in the notebook.
  EXPECT_EQ(VisibleText(html.substr(html.find("<p>"))),
            WithoutFinalLineBreaks(TextAsUtf8(ToCp932(text + "<*7>"))) + "\n");
  EXPECT_TRUE(fs::exists(dir.File("out/n/7.md")));
  ASSERT_EQ(
      RunQeltool({"import", "--format=markdown", dir.File("out/n"), "-o", dir.File("c.qel")}).code,
      0);
  EXPECT_EQ(ReadFile(dir.File("c.qel")), bytes);
}

}  // namespace
}  // namespace qel::test
