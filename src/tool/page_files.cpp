/*
 * Builds the contents and names of exported page files in Markdown or text, and parses such files
 * back into a PageFile. PageFileContent writes a header and then the page text. ReadPageFile drops
 * a byte order mark and hands over to the reader of the format, which walks the header with Lines
 * and takes what Lines has not yet read as the text. Each reader also records on which line of the
 * file the text starts, so the header lines must be counted in step with what is cut off.
 */
#include "tool/page_files.h"

#include <cctype>
#include <charconv>
#include <set>

#include "text/codec.h"
#include "tool/json_string.h"
#include "tool/markdown_text.h"

namespace qel {

namespace {

constexpr std::string_view kFence = "---";
// PageFileContent writes this and the next three strings and the readers match them byte for byte,
// so changing one cuts off files already exported.
constexpr std::string_view kCommentStart = "<!-- qel id: ";
constexpr std::string_view kCommentEnd = " -->";
constexpr std::string_view kTextId = "ID: ";
constexpr std::string_view kTextTitle = "Title: ";

// The whole text must be one decimal int32_t: from_chars skips no spaces and takes no "+", and
// stop must reach the end. "-3" is read, while "3 ", "+3" and 2147483648 give none.
std::optional<int32_t> ReadId(std::string_view text) {
  int32_t id = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, id);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return id;
}

// A title in double quotes is a JSON string; one without them is taken as it stands.
std::optional<std::string> ReadTitle(std::string_view value) {
  if (!value.starts_with('"')) return std::string(value);
  std::size_t pos = 0;
  auto title = ReadJsonString(value, pos);
  if (pos != value.size()) return std::nullopt;
  return title;
}

// Reads content line by line; a line keeps no "\n" and no "\r" before it.
class Lines {
 public:
  explicit Lines(std::string_view content) : content_(content) {}

  std::optional<std::string_view> Next() {
    // A final "\n" starts no further line: "a\n" gives "a" and then nothing.
    if (pos_ >= content_.size()) return std::nullopt;
    std::size_t end = content_.find('\n', pos_);
    std::size_t next = end == std::string_view::npos ? content_.size() : end + 1;
    if (end == std::string_view::npos) end = content_.size();
    std::string_view line = content_.substr(pos_, end - pos_);
    // The "\r" goes only when a "\n" follows it; at the very end of the content it stays part of
    // the line.
    if (!line.empty() && line.back() == '\r' && end < content_.size()) line.remove_suffix(1);
    pos_ = next;
    ++number_;
    return line;
  }
  std::string_view Rest() const { return content_.substr(pos_); }
  std::size_t Number() const { return number_; }

 private:
  std::string_view content_;
  std::size_t pos_ = 0;
  std::size_t number_ = 0;
};

// The header of the export: the ID in a comment, which viewers hide, and the title as a heading.
std::optional<PageFile> ReadEscapedMarkdown(std::string_view content, std::size_t& errorLine) {
  PageFile file;
  Lines lines(content);
  // The caller has matched kCommentStart, which holds no line break, so there is a first line and
  // it is long enough for remove_prefix.
  std::string_view comment = *lines.Next();
  comment.remove_prefix(kCommentStart.size());
  errorLine = 1;
  if (!comment.ends_with(kCommentEnd)) return std::nullopt;
  file.id = ReadId(comment.substr(0, comment.size() - kCommentEnd.size()));
  if (!file.id) return std::nullopt;
  // An empty title, not a missing one: PageFileContent leaves out the heading when the title is
  // empty.
  file.title = "";
  file.titleLine = 2;
  // Taken before the next line is tried as a heading, so that a line which is not one stays in the
  // text.
  std::string_view rest = lines.Rest();
  std::size_t restLine = 2;
  if (const auto heading = lines.Next(); heading && heading->starts_with("# ")) {
    file.title = LineOfMarkdown(heading->substr(2));
    rest = lines.Rest();
    restLine = 3;
  }
  Lines afterHeading(rest);
  if (afterHeading.Next() == "") {
    rest = afterHeading.Rest();
    ++restLine;
  }
  file.text = TextOfMarkdown(rest);
  file.textLine = restLine;
  return file;
}

std::optional<PageFile> ReadMarkdown(std::string_view content, std::size_t& errorLine) {
  if (content.starts_with(kCommentStart)) return ReadEscapedMarkdown(content, errorLine);
  PageFile file;
  Lines lines(content);
  if (lines.Next() != kFence) {
    file.text = content;
    return file;
  }
  while (const auto line = lines.Next()) {
    // Set for good lines too, so it has a meaning only when nothing is returned.
    errorLine = lines.Number();
    if (*line == kFence) {
      file.text = lines.Rest();
      file.textLine = lines.Number() + 1;
      return file;
    }
    // The first ": " splits the line, so "title: a: b" gives the title "a: b". Keys other than id
    // and title are skipped, but a line without ": " is malformed.
    const std::size_t colon = line->find(": ");
    if (colon == std::string_view::npos) return std::nullopt;
    const std::string_view key = line->substr(0, colon);
    const std::string_view value = line->substr(colon + 2);
    if (key == "id") {
      file.id = ReadId(value);
      if (!file.id) return std::nullopt;
    } else if (key == "title") {
      file.titleLine = lines.Number();
      file.title = ReadTitle(value);
      if (!file.title) return std::nullopt;
    }
  }
  // The closing fence is missing, and the line after the last one read is named: "---\nid: 3\n"
  // gives 3.
  errorLine = lines.Number() + 1;
  return std::nullopt;
}

PageFile ReadText(std::string_view content) {
  PageFile file;
  Lines lines(content);
  const auto idLine = lines.Next();
  const auto titleLine = lines.Next();
  const auto emptyLine = lines.Next();
  // The three lines must match together and the ID must be a number; otherwise the whole content
  // is page text, so this reader has no failure to report.
  if (idLine && titleLine && emptyLine && idLine->starts_with(kTextId) &&
      titleLine->starts_with(kTextTitle) && emptyLine->empty()) {
    if (const auto id = ReadId(idLine->substr(kTextId.size()))) {
      file.id = id;
      file.title = titleLine->substr(kTextTitle.size());
      file.titleLine = 2;
      file.text = lines.Rest();
      file.textLine = 4;
      return file;
    }
  }
  file.text = content;
  return file;
}

// The title as a piece of a file name that every system takes and a shell needs no quotes for:
// letters, digits and the characters of other scripts; a run of anything else becomes one "_";
// at most kMostBytes bytes, cut between characters.
std::string FileNamePart(std::string_view title) {
  constexpr std::size_t kMostBytes = 60;
  std::string part;
  bool gap = false;
  for (std::size_t p = 0; p < title.size();) {
    const auto lead = static_cast<unsigned char>(title[p]);
    // The lead byte tells how long the UTF-8 character is. One cut off at the end of the title is
    // shorter than that, fails the size test below and is dropped.
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    const std::string_view character = title.substr(p, length);
    p += length;
    bool kept = false;
    if (length == 1) {
      kept = std::isalnum(lead) != 0 || lead == '-' || lead == '.';
    } else if (character.size() == length) {
      // Not the ideographic space, the control pictures, the codec's reserved code points or
      // its variation selectors, which a name would show as gaps or boxes.
      kept = character != "\xE3\x80\x80" && !character.starts_with("\xE2\x90") &&
             !character.starts_with("\xEF\x9E") && !character.starts_with("\xEF\x9F") &&
             !character.starts_with("\xEF\xB8");
    }
    if (!kept) {
      // A gap is noted only after a kept character, so the name starts with no "_"; "a / b"
      // becomes "a_b".
      gap = !part.empty();
      continue;
    }
    // The pending "_" counts too: at 59 bytes, a gap and one more letter would make 61, so the
    // name ends there.
    const std::size_t more = (gap ? 1 : 0) + character.size();
    if (part.size() + more > kMostBytes) break;
    if (gap) part += '_';
    gap = false;
    part += character;
  }
  // Some systems drop dots at the end of a name.
  while (!part.empty() && (part.back() == '.' || part.back() == '_')) part.pop_back();
  // Underscores are popped along with dots because "a ." builds "a_.", which would otherwise end
  // as "a_".
  return part;
}

}  // namespace

const char* PageFileExtension(PageFormat format) {
  return format == PageFormat::Markdown ? ".md" : ".txt";
}

std::string PageFileContent(PageFormat format, const CardData& page,
                            const std::vector<MarkdownLink>& links) {
  std::string out;
  const std::string id = std::to_string(page.ID);
  if (format == PageFormat::Markdown) {
    out += std::string(kCommentStart) + id + std::string(kCommentEnd) + '\n';
    if (!page.Title.empty()) out += "# " + MarkdownOfLine(TextAsUtf8(page.Title)) + '\n';
    // Needed without a heading too, since the reader takes one empty line after the header away.
    out += '\n';
    out += MarkdownOfText(TextAsUtf8(page.Text), links);
    return out;
  }
  out += std::string(kTextId) + id + '\n' + std::string(kTextTitle);
  AppendTextAsUtf8(page.Title, out);
  out += "\n\n";
  AppendTextAsUtf8(page.Text, out);
  return out;
}

std::vector<std::string> PageFileNames(PageFormat format, const CardList& pages) {
  std::vector<std::string> names;
  std::set<int32_t> taken;
  const char* extension = format == PageFormat::Html ? ".html" : PageFileExtension(format);
  for (int i = 0; i < pages.Count(); ++i) {
    const CardData& page = pages.Items(i);
    std::string name = std::to_string(page.ID);
    // The set refuses an ID it already holds. Positions count from 1, so a second page 3 at i = 6
    // becomes "3_7".
    if (!taken.insert(page.ID).second) name += "_" + std::to_string(i + 1);
    if (format != PageFormat::Html) {
      const std::string part = FileNamePart(TextAsUtf8(page.Title));
      if (!part.empty()) name += "-" + part;
    }
    names.push_back(name + extension);
  }
  return names;
}

std::optional<PageFile> ReadPageFile(PageFormat format, std::string_view content,
                                     std::size_t& errorLine) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  // With the mark left in place, no header would be found at the start of the content.
  if (content.starts_with(kByteOrderMark)) content.remove_prefix(kByteOrderMark.size());
  if (format == PageFormat::Markdown) return ReadMarkdown(content, errorLine);
  return ReadText(content);
}

}  // namespace qel
