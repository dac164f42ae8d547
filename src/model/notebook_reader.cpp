#include <memory>
#include <string>
#include <vector>

#include "model/card_list.h"
#include "model/header_field.h"
#include "text/mbstring.h"
#include "text/sjis_literal.h"
#include "text/text_file.h"

namespace qel {

namespace {

constexpr int kReadBufferSize = 8192;

// The same test as "the first field cut at "@" is exactly "$Title"": the mark is ASCII, so its
// bytes are whole characters and the "@" after them, if any, stands at a character start.
bool IsPageHeader(const std::string& line) {
  constexpr std::string_view kMark = "$Title";
  return line.starts_with(kMark) && (line.size() == kMark.size() || line[kMark.size()] == '@');
}

// One warning for the whole file: a box per run would make a badly damaged file impossible to open.
std::string StrayLinesWarning(const std::string& fileName, size_t firstPage, size_t runs) {
  return QEL_SJIS("ファイルが不正") + "\r\n" + fileName + "\r\n" + std::to_string(firstPage) +
         QEL_SJIS("ページ") + "\r\n" + QEL_SJIS("ページ外の行 ") + std::to_string(runs) +
         QEL_SJIS(" か所");
}

}  // namespace

int CardList::LoadFromFile(const std::string& fileName) {
  CTextFile reader(fileName, kReadBufferSize);
  if (reader.EndOfFile()) return 1;

  std::string line;
  std::string field;
  reader.ReadLine(line);
  SplitHead(line, "@", field);
  int code = field == "QEL" ? 0 : 2;
  SplitHead(line, "@", field);
  if (field != "010") code = 3;
  if (code != 0) return code;

  // Built aside and swapped in at the end, so that a failed load leaves the open notebook alone.
  std::vector<std::unique_ptr<CardData>> pages;
  std::vector<int32_t> ids;
  bool strayPageFirst = false;
  size_t strayRuns = 0;
  size_t firstStrayPage = 0;
  while (!reader.EndOfFile()) {
    reader.ReadLine(line);
    if (line.empty() && reader.EndOfFile()) break;

    if (!IsPageHeader(line)) {
      std::string run;
      bool fileEnded = false;
      for (;;) {
        run += line;
        run += "\r\n";
        if (reader.EndOfFile()) {
          fileEnded = true;
          break;
        }
        reader.ReadLine(line);
        if (line.empty() && reader.EndOfFile()) {
          fileEnded = true;
          break;
        }
        if (IsPageHeader(line)) break;
      }
      if (pages.empty()) {
        // Nothing before them to take the lines: they become a page of their own.
        pages.push_back(std::make_unique<CardData>());
        strayPageFirst = true;
      }
      pages.back()->Text += run;
      if (strayRuns++ == 0) firstStrayPage = pages.size();
      if (fileEnded) break;
    }

    SplitHead(line, "@", field);
    std::string idField;
    std::string lengthField;
    auto page = std::make_unique<CardData>();
    SplitHead(line, "@", idField);
    SplitHead(line, "@", page->Title);
    SplitHead(line, "@", lengthField);
    page->ID = HeaderFieldToInt(idField);
    const int32_t length = HeaderFieldToLength(lengthField);
    ids.push_back(page->ID);

    // Sized by what the file still holds, so that a corrupt length never asks for gigabytes.
    const int size = reader.Deliverable(length);
    page->Text.reserve(static_cast<size_t>(size));
    reader.ReadBlock(page->Text, size);
    pages.push_back(std::move(page));
  }

  IDList newIds;
  newIds.Assign(std::move(ids));
  if (strayPageFirst) pages.front()->ID = newIds.NewID();
  if (pages.empty()) {
    pages.push_back(std::make_unique<CardData>());
    pages.front()->ID = newIds.NewID();
  }
  std::string newFileName = fileName;
  if (strayRuns > 0 && sink_ != nullptr) {
    sink_->Warning(StrayLinesWarning(fileName, firstStrayPage, strayRuns));
  }

  pages_.swap(pages);
  IDs = std::move(newIds);
  IDs.SetMessageSink(sink_);
  FileName.swap(newFileName);
  // The loop ends at the end of the file, so every byte has passed the reader's hash.
  Identity = IdentityOf(reader.OpenedFile(), reader.BytesRead(), reader.Hash());
  orderChanged_ = false;
  ++revision_;
  return 0;
}

}  // namespace qel
