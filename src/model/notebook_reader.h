#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/card_list.h"
#include "model/message_sink.h"
#include "text/text_file.h"

namespace qel {

// Reads a notebook file one page at a time, by the rules of CardList::LoadFromFile, so that a
// caller that looks at each page once (a search) never holds the whole notebook.
class NotebookReader {
 public:
  /// Opens the file and reads its first line; see Result(). Throws ConvertError when the name
  /// has no OS path, InOutError when reading fails.
  NotebookReader(const std::string& fileName, MessageSink* sink);

  /// 0 ready, 1 the file cannot be opened, 2 not a notebook, 3 a version this program does not
  /// read: LoadFromFile's codes.
  int Result() const { return result_; }

  /// The next page, into page (whose storage is reused); false after the last one. Lines where
  /// a page header should be are added to the page before them (see WarnOfDamage); lines before
  /// the first header come as a page of their own, with ID 0 and StrayPageFirst() true. Throws
  /// ConvertError for a header field that is not an integer (or a negative length), InOutError for
  /// a read error, std::bad_alloc.
  bool Next(CardData& page);

  /// Whether the first page came from lines before any header. Its ID is then FreshId(), known
  /// once Next has returned false: the first one free after every ID of the file.
  bool StrayPageFirst() const { return strayPageFirst_; }
  int32_t FreshId() const;

  /// Whether the pages' texts are counted for TextLine() from now on (a pass over every byte,
  /// so only for a caller that asks). Set it before the first Next.
  void SetLineCounting(bool on) { countLines_ = on; }
  /// The line of the file, from 1, on which the text of the page last given by Next starts, as
  /// an editor numbers the lines of the file: one more than the LF bytes before it.
  int64_t TextLine() const { return textLine_; }

  /// Where warnings go from now on; nullptr keeps the reader silent.
  void SetMessageSink(MessageSink* sink) { sink_ = sink; }

  /// The warnings for the damage read so far: one for every run of stray lines, naming the first
  /// page that got some and the number of runs (one box per run would make a badly damaged file
  /// impossible to open), and one for a page that the file ends inside, naming it and the bytes
  /// missing; nothing for a sound file.
  std::vector<std::string> Damage() const;
  /// Sends Damage() to the message sink.
  void WarnOfDamage() const;

  /// The file as read so far: its hash, byte count and what the system said when it was opened.
  const CTextFile& File() const { return file_; }

  /// The IDs of the pages read from headers, in file order.
  const std::vector<int32_t>& Ids() const { return ids_; }

 private:
  // Reads a run of lines that are no page header, starting with line_, into text. Leaves in
  // line_ the header that ends it, or sets ended_.
  void ReadStrayLines(std::string& text, int pageNumber);
  void ReadAhead();
  // Counts the LF bytes of a line just read, and its CR LF unless the file ended it.
  void CountLine();

  CTextFile file_;
  std::string fileName_;
  MessageSink* sink_;
  int result_ = 0;
  std::string line_;  // the next page's header line, read ahead
  bool ended_ = false;
  bool strayPageFirst_ = false;
  bool strayPagePending_ = false;
  std::string strayText_;
  int pagesRead_ = 0;
  int strayRuns_ = 0;
  int firstStrayPage_ = 0;
  int shortPage_ = 0;  // the page that the file ends inside, 1-based; 0 for none
  int64_t missingBytes_ = 0;
  std::vector<int32_t> ids_;
  bool countLines_ = false;
  int64_t breaks_ = 0;  // the LF bytes before the reading position (texts only when counted)
  int64_t strayTextLine_ = 0;
  int64_t textLine_ = 0;
};

/// The length field of the first page's header, from the file's first bytes alone, so that a
/// caller can tell a huge first page before reading it. The file's size when lines that are no
/// header come first, or the header does not end within those bytes; 0 when the file cannot be
/// read, is no notebook or the field is no length (the open tells why).
int64_t FirstPageLength(const std::string& fileName);

}  // namespace qel
