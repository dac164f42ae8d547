#pragma once

#include <QStringList>
#include <string>

namespace qel {

// The program's dialog filter "description|pattern|description|pattern" (CP932) as Qt name
// filters "description (pattern)". Patterns separated by ";" are listed with blanks, and "*.*"
// means every file, which is "*" on this system. A letter of a pattern matches either case, as
// the program's own names do ("*.qel" lists "SECOND.QEL"): the desktop's dialogs match patterns
// case-sensitively.
QStringList QtNameFilters(const std::string& filter);

}  // namespace qel
