// A hand-made one-file archive for tests that need a real ZIP but not the
// engine's writer: "hello.txt" stored, 5 bytes "hello".
// Recipe: printf hello > hello.txt && zip -0 -X hello.zip hello.txt
// (with the time and date fields and the attributes zeroed).
#pragma once

#include <cstdint>
#include <iterator>
#include <vector>

namespace tolmera::testing {

inline std::vector<uint8_t> OneFileZip() {
  const uint8_t local[] = {'P', 'K', 3, 4, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x86, 0xA6,
                           0x10, 0x36, 5, 0, 0, 0, 5, 0, 0, 0, 9, 0, 0, 0};
  const uint8_t central[] = {'P', 'K', 1, 2, 20, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                             0x86, 0xA6, 0x10, 0x36, 5, 0, 0, 0, 5, 0, 0, 0, 9, 0, 0, 0,
                             0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const uint8_t name[] = {'h', 'e', 'l', 'l', 'o', '.', 't', 'x', 't'};
  const uint8_t data[] = {'h', 'e', 'l', 'l', 'o'};
  std::vector<uint8_t> zip(std::begin(local), std::end(local));
  zip.insert(zip.end(), std::begin(name), std::end(name));
  zip.insert(zip.end(), std::begin(data), std::end(data));
  const auto centralAt = static_cast<uint8_t>(zip.size());
  zip.insert(zip.end(), std::begin(central), std::end(central));
  zip.insert(zip.end(), std::begin(name), std::end(name));
  const uint8_t end[] = {'P', 'K', 5, 6, 0, 0, 0, 0, 1, 0, 1, 0, 55, 0, 0, 0, centralAt, 0, 0, 0, 0, 0};
  zip.insert(zip.end(), std::begin(end), std::end(end));
  return zip;
}

}  // namespace tolmera::testing
