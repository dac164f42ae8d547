/*
 * Throws std::out_of_range with a fixed message followed by the index, such as " (7)".
 */
#include "model/list_index_error.h"

#include <stdexcept>
#include <string>

#include "text/sjis_literal.h"

namespace qel {

void ThrowListIndexError(int index) {
  throw std::out_of_range(QEL_SJIS("リストのインデックスが範囲を超えています") + " (" +
                          std::to_string(index) + ")");
}

}  // namespace qel
