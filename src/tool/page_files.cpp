#include "tool/page_files.h"

#include <charconv>

#include "text/codec.h"
#include "tool/json_string.h"

namespace qel {

namespace {

constexpr std::string_view kFence = "---";
constexpr std::string_view kTextId = "ID: ";
constexpr std::string_view kTextTitle = "Title: ";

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
    if (pos_ >= content_.size()) return std::nullopt;
    std::size_t end = content_.find('\n', pos_);
    std::size_t next = end == std::string_view::npos ? content_.size() : end + 1;
    if (end == std::string_view::npos) end = content_.size();
    std::string_view line = content_.substr(pos_, end - pos_);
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

std::optional<PageFile> ReadMarkdown(std::string_view content, std::size_t& errorLine) {
  PageFile file;
  Lines lines(content);
  if (lines.Next() != kFence) {
    file.text = content;
    return file;
  }
  while (const auto line = lines.Next()) {
    errorLine = lines.Number();
    if (*line == kFence) {
      file.text = lines.Rest();
      file.textLine = lines.Number() + 1;
      return file;
    }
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
  errorLine = lines.Number() + 1;
  return std::nullopt;
}

PageFile ReadText(std::string_view content) {
  PageFile file;
  Lines lines(content);
  const auto idLine = lines.Next();
  const auto titleLine = lines.Next();
  const auto emptyLine = lines.Next();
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

}  // namespace

const char* PageFileExtension(PageFormat format) {
  return format == PageFormat::Markdown ? ".md" : ".txt";
}

std::string PageFileContent(PageFormat format, const CardData& page) {
  std::string out;
  const std::string id = std::to_string(page.ID);
  if (format == PageFormat::Markdown) {
    out += "---\nid: " + id + "\ntitle: ";
    AppendJsonString(TextAsUtf8(page.Title), out);
    out += "\n---\n";
  } else {
    out += std::string(kTextId) + id + '\n' + std::string(kTextTitle);
    AppendTextAsUtf8(page.Title, out);
    out += "\n\n";
  }
  AppendTextAsUtf8(page.Text, out);
  return out;
}

std::optional<PageFile> ReadPageFile(PageFormat format, std::string_view content,
                                     std::size_t& errorLine) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (content.starts_with(kByteOrderMark)) content.remove_prefix(kByteOrderMark.size());
  if (format == PageFormat::Markdown) return ReadMarkdown(content, errorLine);
  return ReadText(content);
}

}  // namespace qel
