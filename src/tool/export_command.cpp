#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <optional>
#include <set>

#include "model/card_list.h"
#include "tool/commands.h"
#include "tool/export_marker.h"
#include "tool/html_export.h"
#include "tool/notebook_input.h"
#include "tool/page_files.h"
#include "tool/staged_output.h"
#include "tool/utf8_text.h"

namespace qel {

namespace {

// What the marker names the notebook by: its file, or "-" when it came through a stream.
std::string NotebookIdentity(const ExportedNotebook& notebook) {
  return notebook.realPath.empty() ? "-" : notebook.realPath;
}

std::string LowerAscii(std::string name) {
  for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return name;
}

// The notebook's file name without its folder and without ".qel", different from every name
// already taken (in lower case: the output may be on a file system that ignores case).
std::string FolderName(const std::string& argument, std::set<std::string>& taken) {
  std::string stem = argument == "-" ? "stdin" : argument.substr(argument.rfind('/') + 1);
  if (LowerAscii(stem).ends_with(".qel")) stem.resize(stem.size() - 4);
  if (stem.empty() || stem == "." || stem == "..") stem = "notebook";
  std::string name = stem;
  for (int n = 2; !taken.insert(LowerAscii(name)).second; ++n) {
    name = stem + "-" + std::to_string(n);
  }
  return name;
}

// The link pieces of the page's text as MarkdownOfText takes them.
std::vector<MarkdownLink> MarkdownLinks(const ExportedNotebook& notebook, int index,
                                        const HtmlLinks& links) {
  std::vector<MarkdownLink> found;
  const std::string_view text = notebook.pages.Items(index).Text;
  std::string utf8;
  std::size_t done = 0;
  for (const Link& link : ScanLinks(text)) {
    auto href = links.Href(notebook, link);
    if (!href) continue;
    AppendTextAsUtf8(text.substr(done, link.offset - done), utf8);
    const std::size_t begin = utf8.size();
    AppendTextAsUtf8(text.substr(link.offset, link.length), utf8);
    found.push_back({begin, utf8.size(), std::move(*href)});
    done = link.offset + link.length;
  }
  return found;
}

void WriteNotebook(const ExportOptions& options, const ExportedNotebook& notebook,
                   const HtmlLinks& links, StagedOutput& output) {
  output.MakeFolder(notebook.folder);
  const std::string folder = notebook.folder + "/";
  const int count = notebook.pages.Count();
  if (options.format == PageFormat::Html) {
    output.WriteFile(folder + kHtmlStyleSheetName, HtmlStyleSheet());
    output.WriteFile(folder + "index.html", HtmlIndex(notebook));
  }
  for (int i = 0; i < count; ++i) {
    const std::string content = options.format == PageFormat::Html
                                    ? HtmlPage(notebook, i, links)
                                    : PageFileContent(options.format, notebook.pages.Items(i),
                                                      options.format == PageFormat::Markdown
                                                          ? MarkdownLinks(notebook, i, links)
                                                          : std::vector<MarkdownLink>{});
    output.WriteFile(folder + notebook.pageFiles[i], content);
  }
  output.WriteFile(folder + kExportMarkerName,
                   ExportMarkerContent({NotebookIdentity(notebook), notebook.pageFiles}));
}

// Why the export may not replace what holds the notebook's folder name in the output folder;
// nothing when the name is free or holds an earlier export of the same notebook and nothing
// else, which the export then replaces.
std::optional<std::string> InTheWay(const std::string& outputFolder,
                                    const ExportedNotebook& notebook, const ToolIo& io) {
  const std::string path = outputFolder + "/" + notebook.folder;
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) {
    // An output folder that is missing or no folder is the output's own failure, told there.
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    return path + ": " + SystemReason(errno);
  }
  const std::string leftAlone =
      io.Say({" (そのままにしました。別の -o を指定するか、どけてください)",
              " (left as it is: choose another -o or move it away)"});
  const auto marker = S_ISDIR(status.st_mode) ? ReadExportMarkerIn(path) : std::nullopt;
  if (!marker) {
    return path +
           io.Say({": qeltool export が作ったフォルダではありません",
                   ": not a folder that qeltool export made"}) +
           leftAlone;
  }
  if (marker->notebook != NotebookIdentity(notebook)) {
    return path + io.Say({": 別のノートの書き出しです: ", ": the export of another notebook: "}) +
           marker->notebook + leftAlone;
  }
  // Whatever else is in there is the user's, and would go with the old export.
  std::set<std::string> ours(marker->pageFiles.begin(), marker->pageFiles.end());
  ours.insert({kExportMarkerName, "index.html", kHtmlStyleSheetName});
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
    const std::string name = entry.path().filename().string();
    if (!ours.contains(name)) {
      return path + "/" + name +
             io.Say({": 書き出したファイルではありません", ": not a file that the export wrote"}) +
             leftAlone;
    }
  }
  if (error) return path + ": " + SystemReason(error.value());
  return std::nullopt;
}

}  // namespace

int Export(const ExportOptions& options, const ToolIo& io, FileOps& ops) {
  std::vector<ExportedNotebook> notebooks(options.notebooks.size());
  std::set<std::string> taken;
  for (std::size_t i = 0; i < notebooks.size(); ++i) {
    ExportedNotebook& notebook = notebooks[i];
    notebook.argument = options.notebooks[i];
    if (!LoadNotebook(notebook.argument, notebook.pages, io)) return kExitFailure;
    char real[PATH_MAX];
    if (realpath(notebook.argument.c_str(), real) != nullptr) notebook.realPath = real;
    notebook.folder = FolderName(notebook.argument, taken);
    notebook.pageFiles = PageFileNames(options.format, notebook.pages);
  }
  bool blocked = false;
  for (const ExportedNotebook& notebook : notebooks) {
    if (const auto why = InTheWay(options.outputFolder, notebook, io)) {
      io.Error(*why);
      blocked = true;
    }
  }
  if (blocked) return kExitFailure;
  StagedOutput output(ops, options.outputFolder);
  try {
    output.Begin();
    const HtmlLinks links(notebooks, output.RealFolder());
    for (const ExportedNotebook& notebook : notebooks) {
      WriteNotebook(options, notebook, links, output);
    }
    output.Commit();
  } catch (const ToolError& error) {
    io.Error(error.what());
    return kExitFailure;
  } catch (const std::bad_alloc&) {
    io.Error(io.Say({"メモリが足りません", "out of memory"}));
    return kExitFailure;
  }
  return kExitSuccess;
}

}  // namespace qel
