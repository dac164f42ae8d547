/*
 * Writes and reads the marker of an export folder as plain lines: a signature, the notebook, then
 * one line per page file. Reading is strict, and a line of another kind makes the whole content no
 * marker. The folder reader only fetches the bytes and leaves that judgement to the parser.
 */
#include "tool/export_marker.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qel {

namespace {

constexpr std::string_view kSignature = "qeltool export 1\n";
constexpr std::string_view kNotebookKey = "notebook: ";
constexpr std::string_view kPageKey = "page: ";
constexpr off_t kMostMarkerBytes = 64 << 20;

}  // namespace

std::string ExportMarkerContent(const ExportMarker& marker) {
  std::string out(kSignature);
  out += std::string(kNotebookKey) + marker.notebook + '\n';
  for (const std::string& file : marker.pageFiles) out += std::string(kPageKey) + file + '\n';
  return out;
}

std::optional<ExportMarker> ReadExportMarker(std::string_view content) {
  if (!content.starts_with(kSignature)) return std::nullopt;
  content.remove_prefix(kSignature.size());
  ExportMarker marker;
  bool named = false;
  while (!content.empty()) {
    const std::size_t end = content.find('\n');
    // A last line without its LF, as in a file cut short, is refused.
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view line = content.substr(0, end);
    content.remove_prefix(end + 1);
    // A second notebook line fails this test and ends in the refusal below.
    if (line.starts_with(kNotebookKey) && !named) {
      marker.notebook = line.substr(kNotebookKey.size());
      named = true;
    } else if (line.starts_with(kPageKey)) {
      marker.pageFiles.emplace_back(line.substr(kPageKey.size()));
    } else {
      return std::nullopt;
    }
  }
  if (!named) return std::nullopt;
  return marker;
}

std::optional<ExportMarker> ReadExportMarkerIn(const std::string& folder) {
  const std::string path = folder + "/" + kExportMarkerName;
  // O_NONBLOCK lets the open of a FIFO return at once, so that the regular-file test below can
  // turn it away.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat status {};
  std::string content;
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= kMostMarkerBytes) {
    content.resize(static_cast<std::size_t>(status.st_size));
    std::size_t done = 0;
    while (done < content.size()) {
      const ssize_t got = read(fd, content.data() + done, content.size() - done);
      // An error or an early end stops the loop, and the content shrinks to the bytes that
      // arrived.
      if (got <= 0) break;
      done += static_cast<std::size_t>(got);
    }
    content.resize(done);
  }
  close(fd);
  // A file that was not read leaves the content empty, which lacks the signature and so gives
  // nothing.
  return ReadExportMarker(content);
}

}  // namespace qel
