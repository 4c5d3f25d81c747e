/*
 * Reads the host's local time to the second, dropping the weekday and milliseconds Windows also
 * gives.
 */
#include "platform/win32/system_clock.h"

#include "platform/win32/windows_api.h"

namespace tallix {

LocalTime Win32Clock::Now() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  return LocalTime{local.wYear, local.wMonth,  local.wDay,
                   local.wHour, local.wMinute, local.wSecond};
}

}  // namespace tallix
