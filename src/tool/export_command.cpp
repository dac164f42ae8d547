#include <algorithm>
#include <climits>
#include <cstdlib>
#include <new>
#include <set>

#include "model/card_list.h"
#include "tool/commands.h"
#include "tool/html_export.h"
#include "tool/notebook_input.h"
#include "tool/page_files.h"
#include "tool/staged_output.h"

namespace qel {

namespace {

std::string LowerAscii(std::string name) {
  for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return name;
}

// The notebook's file name without its folder and without ".qel", different from every name
// already taken (in lower case: the output may be on a file system that ignores case).
std::string FolderName(const std::string& argument, std::set<std::string>& taken) {
  std::string stem = argument.substr(argument.rfind('/') + 1);
  if (LowerAscii(stem).ends_with(".qel")) stem.resize(stem.size() - 4);
  if (stem.empty() || stem == "." || stem == "..") stem = "notebook";
  std::string name = stem;
  for (int n = 2; !taken.insert(LowerAscii(name)).second; ++n) {
    name = stem + "-" + std::to_string(n);
  }
  return name;
}

// Page file names that sort in page order: the position, zero-padded.
std::string NumberedName(int position, int count, const char* extension) {
  const int width = std::max<int>(4, static_cast<int>(std::to_string(count).size()));
  std::string number = std::to_string(position);
  return std::string(width - number.size(), '0') + number + extension;
}

void WriteNotebook(const ExportOptions& options, const ExportedNotebook& notebook,
                   const HtmlLinks& links, StagedOutput& output) {
  output.MakeFolder(notebook.folder);
  const std::string folder = notebook.folder + "/";
  const int count = notebook.pages.Count();
  if (options.format == PageFormat::Html) {
    output.WriteFile(folder + "index.html", HtmlIndex(notebook));
    for (int i = 0; i < count; ++i) {
      output.WriteFile(folder + notebook.pageFiles[i], HtmlPage(notebook, i, links));
    }
    return;
  }
  for (int i = 0; i < count; ++i) {
    output.WriteFile(folder + NumberedName(i + 1, count, PageFileExtension(options.format)),
                     PageFileContent(options.format, notebook.pages.Items(i)));
  }
}

}  // namespace

int Export(const ExportOptions& options, const ToolIo& io, FileOps& ops) {
  std::vector<ExportedNotebook> notebooks(options.notebooks.size());
  std::set<std::string> taken = {"qel.css"};
  for (std::size_t i = 0; i < notebooks.size(); ++i) {
    ExportedNotebook& notebook = notebooks[i];
    notebook.argument = options.notebooks[i];
    if (!LoadNotebook(notebook.argument, notebook.pages, io)) return kExitFailure;
    char real[PATH_MAX];
    if (realpath(notebook.argument.c_str(), real) != nullptr) notebook.realPath = real;
    notebook.folder = FolderName(notebook.argument, taken);
    notebook.pageFiles = HtmlPageFileNames(notebook.pages);
  }
  StagedOutput output(ops, options.outputFolder);
  try {
    output.Begin();
    const HtmlLinks links(notebooks, output.RealFolder());
    if (options.format == PageFormat::Html) output.WriteFile("qel.css", HtmlStyleSheet());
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
