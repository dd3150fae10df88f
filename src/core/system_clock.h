/*
 * Implements `Clock` with wall time, which can jump when the system clock is set.
 */
#pragma once

#include "core/clock.h"

namespace veltra {

class SystemClock final : public Clock {
 public:
  Millis nowMs() const override;
};

}  // namespace veltra
