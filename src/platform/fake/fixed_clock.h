#pragma once
// A clock for tests: it shows the time it was given until it is set again.

#include "platform/clock.h"

namespace tallix {

class FixedClock : public Clock {
 public:
  explicit FixedClock(LocalTime now) : now_(now) {}
  LocalTime Now() override { return now_; }
  void Set(LocalTime now) { now_ = now; }

 private:
  LocalTime now_;
};

}  // namespace tallix
