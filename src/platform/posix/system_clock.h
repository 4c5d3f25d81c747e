#pragma once
// The host's clock in local time.

#include "platform/clock.h"

namespace tallix {

class SystemClock : public Clock {
 public:
  LocalTime Now() override;
};

}  // namespace tallix
