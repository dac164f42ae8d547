#pragma once

#include <string>
#include <string_view>

namespace qel {

// Where a page link leads, by the rules of following it.

/// The notebook file name that following a page link with this file part opens: a relative name,
/// bare or with folders ("b.qel", "sub/b.qel", "../b.qel"), is taken in the folder of the notebook
/// that holds the link, when that notebook has a name (untitled false), so that the link leads to
/// the same file wherever the program was started; an absolute name is used as written. Empty
/// means that notebook itself.
std::string LinkNotebook(std::string_view file, const std::string& notebook, bool untitled);

/// Whether a jump to the notebook target stays in the notebook named openNotebook: target is
/// empty or the same name with a-z equal to A-Z.
bool IsOpenNotebook(const std::string& target, const std::string& openNotebook);

/// Whether a link without an ID, with this file part, in the notebook named notebook (untitled:
/// never saved, which leaves a relative name to the current folder), names a file that does not
/// exist where following the link looks for it. A URL, an empty or blank name, and a name with
/// no path of its own are not taken for missing files.
bool LinkedFileMissing(std::string_view file, const std::string& notebook, bool untitled);

}  // namespace qel
