#pragma once

namespace qel {

// The list-index error of the model's lists, as std::out_of_range with a CP932 message.
[[noreturn]] void ThrowListIndexError(int index);

}  // namespace qel
