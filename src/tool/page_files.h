#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/card_list.h"
#include "tool/commands.h"
#include "tool/markdown_text.h"
#include "tool/utf8_text.h"

namespace qel {

// The files of exported pages in Markdown or text: UTF-8, a small header with the page's ID and
// title, then the page text: in text files as TextAsUtf8 writes it, in Markdown as
// MarkdownOfText writes it. Markdown files of earlier exports, with the ID and title between
// "---" lines and the text as it stands, are read too.
//
// Markdown:                 Text:
//   <!-- qel id: 3 -->        ID: 3
//   # Notes                   Title: Notes
//
//   (page text)               (page text)

/// The file extension of the format, with its dot.
const char* PageFileExtension(PageFormat format);

/// The whole file of the page; links (Markdown only) as MarkdownOfText takes them.
std::string PageFileContent(PageFormat format, const CardData& page,
                            const std::vector<MarkdownLink>& links = {});

/// The page files' names, one per page: the ID, then for Markdown and text a part of the title
/// that is safe in a file name ("3-Notes.md"); a later page with an ID already taken gets its
/// position after the ID ("3_7.html"), since links lead to the first.
std::vector<std::string> PageFileNames(PageFormat format, const CardList& pages);

// A page file read back.
struct PageFile {
  std::optional<int32_t> id;         // none without a header: the page gets a fresh ID
  std::optional<std::string> title;  // UTF-8; none without a header
  std::size_t titleLine = 1;         // the line of the file that holds the title
  std::string text;                  // UTF-8 as the file holds it
  std::size_t textLine = 1;          // the line of the file on which the text starts
};

/// Reads a page file; a file without the format's header is all text. Nothing (and the line at
/// fault in errorLine) when the header is malformed.
std::optional<PageFile> ReadPageFile(PageFormat format, std::string_view content,
                                     std::size_t& errorLine);

}  // namespace qel
