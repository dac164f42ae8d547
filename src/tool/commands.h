#pragma once

#include <string>
#include <vector>

#include "model/file_ops.h"
#include "tool/tool_io.h"

namespace qel {

// The commands of qeltool. Notebook and folder names are OS paths as given on the command line;
// every command returns its exit code and writes its messages itself.

/// ls: position (from 1), ID and title of every page, TAB-separated, or a JSON array of objects
/// with "position", "id" and "title".
int ListPages(const std::string& notebook, bool json, bool raw, const ToolIo& io);

/// How cat reads its page argument.
enum class PageKey {
  Either,  // "*3" is the ID 3; "3" the ID 3 when a page has it, else the title "3"; else a title
  Id,      // an ID, with or without "*"
  Title,   // a title, whatever it looks like
};

/// cat: the text of the page that page names. The first page with that ID or title counts.
int CatPage(const std::string& notebook, const std::string& page, PageKey key, bool raw,
            const ToolIo& io);

struct GrepOptions {
  std::vector<std::string> patterns;  // UTF-8, plain texts; a line holding any of them is a hit
  std::vector<std::string> notebooks;
  bool ignoreCase = false;
  bool fold = false;  // full and half width, hiragana and katakana, as the find-all window folds
  bool word = false;  // a hit stands between characters that are no ASCII letter, digit or "_"
  bool invert = false;
  bool count = false;
  bool filesWithMatches = false;
  bool quiet = false;
  bool onlyMatching = false;
  bool lineNumbers = false;  // the file's own line, as editors number it, instead of ID and line
  bool json = false;
  bool color = false;
  bool raw = false;
};

/// grep: every line that holds a pattern as notebook:ID:line:text (with lineNumbers
/// notebook:line:text, the line of the notebook file where the first hit stands), by the rules of
/// the program's find: hits start at character starts, -i folds a-z of one-byte characters only,
/// and the characters that CP932 holds twice (NEC and IBM codes) match under either code.
int Grep(const GrepOptions& options, const ToolIo& io);

/// check: the page links that lead nowhere, one line each, by the rules of following a link.
int CheckLinks(const std::vector<std::string>& notebooks, const ToolIo& io);

enum class PageFormat { Html, Markdown, Text };

struct ExportOptions {
  PageFormat format = PageFormat::Html;
  std::vector<std::string> notebooks;
  std::string outputFolder;
};

/// export: a folder per notebook in the output folder. Everything is written beside the output
/// first and put in place at the end, so a failure leaves the output folder as it was.
int Export(const ExportOptions& options, const ToolIo& io, FileOps& ops = SystemFileOps());

struct ImportOptions {
  PageFormat format = PageFormat::Markdown;  // Markdown or Text
  std::string inputFolder;
  std::string notebook;
  bool replace = false;  // characters that CP932 cannot hold become "〓"
};

/// import: a notebook of the page files of a folder, in file-name order, saved as the program
/// saves; nothing is written when a file cannot be taken in.
int Import(const ImportOptions& options, const ToolIo& io);

struct MergeOptions {
  std::string base;  // the version both started from; an empty file for none
  std::string ours;  // also the output unless output is given
  std::string theirs;
  std::string output;
  std::string name;  // the notebook's own name, for the links that name it; empty: the output's
};

/// merge: theirs merged into ours page by page, saved as the program saves. 0 clean, 1 when
/// versions were kept side by side or a deletion was undone (each page listed on stderr).
int MergeCommand(const MergeOptions& options, const ToolIo& io);

/// diff: the pages deleted, added, moved, retitled and changed from a to b, changed texts as
/// unified line diffs. 0 when the notebooks hold the same pages, 1 when they differ.
int DiffCommand(const std::string& a, const std::string& b, const ToolIo& io);

/// show (cat --all): every page, a line "=== ID title" before its text.
int ShowNotebook(const std::string& notebook, bool raw, const ToolIo& io);

/// mv: renames or moves the notebook from to to (a folder: into it, under its name), rewriting
/// its links to itself and the links into it from the notebooks of its folder, each file saved
/// as the program saves it. Every change is listed first (notebook:ID:line:old -> new); dryRun
/// lists them and changes nothing. An existing file under the new name is never replaced.
int MoveNotebook(const std::string& from, const std::string& to, bool dryRun, const ToolIo& io);

/// The usage text in the language.
std::string HelpText(Language language);

/// The help of one command in the language; empty for a command that does not exist.
std::string CommandHelp(const std::string& command, Language language);

/// The whole tool: args without the program name.
int RunTool(const std::vector<std::string>& args, const ToolIo& io);

}  // namespace qel
