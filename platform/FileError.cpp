/*
 * Provides the "file" error category; its messages describe TFileError codes, and only
 * NotRegularFile has its own text.
 */
#include "platform/FileReader.h"

#include <string>

namespace valtura {

namespace {

class TFileErrorCategory final : public std::error_category {
public:
  const char* name() const noexcept override { return "file"; }
  std::string message(int code) const override {
    return code == static_cast<int>(TFileError::NotRegularFile) ? "not a regular file" : "unknown file error";
  }
};

} // namespace

const std::error_category& FileErrorCategory() noexcept {
  // There is one static instance, so codes made from it compare equal by category.
  static const TFileErrorCategory category;
  return category;
}

} // namespace valtura
