#pragma once
// The host's clock in local time.

#include "platform/clock.h"

namespace tallix {

class Win32Clock : public Clock {
 public:
  LocalTime Now() override;
};

}  // namespace tallix
