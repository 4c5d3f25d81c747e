#pragma once
// For tests: an open's file, with its DOS result put where a test compares it.

#include <memory>
#include <utility>

#include "platform/file_system.h"

namespace tallix {

template <typename File>
std::unique_ptr<File> Take(Opened<File> opened, DosError& error) {
  error = opened.error;
  return std::move(opened.file);
}

}  // namespace tallix
