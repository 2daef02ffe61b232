#include "container/short_string.h"

#include <algorithm>
#include <cassert>

namespace tolmera::container {

std::string ReadShortString(std::span<const uint8_t> field) {
  if (field.empty()) return {};
  const size_t length = std::min<size_t>(field[0], field.size() - 1);
  return std::string(reinterpret_cast<const char*>(field.data() + 1), length);
}

void WriteShortString(std::span<uint8_t> field, std::string_view text) {
  assert(!field.empty() && text.size() < field.size() && text.size() <= 255);
  std::fill(field.begin(), field.end(), uint8_t{0});
  field[0] = static_cast<uint8_t>(text.size());
  std::copy(text.begin(), text.end(), field.begin() + 1);
}

}  // namespace tolmera::container
