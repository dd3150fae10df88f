#pragma once

namespace veltra {

// -1, 0 or 1 as a difference or comparison result is negative, zero or positive.
template <typename T>
int compareSign(T value) {
  return (value > T{0}) - (value < T{0});
}

}  // namespace veltra
