#pragma once

namespace qel {

// Shows the hourglass (wait) cursor for the lifetime of the object, on every path out.
class HourGlass {
 public:
  HourGlass();
  ~HourGlass();
  HourGlass(const HourGlass&) = delete;
  HourGlass& operator=(const HourGlass&) = delete;
};

}  // namespace qel
