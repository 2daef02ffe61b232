// One field list per fixed-size record serves reading, writing and measuring.
//
// A record type declares
//   static constexpr size_t kSize;                 // bytes on disk
//   template <class Self, class Visit>
//   static constexpr void Fields(Self& r, Visit& v);  // v(field) in disk order
// where every field is a uint8_t, uint16_t, uint32_t or uint64_t. ReadRecord
// fills a record through platform::ByteReader, AppendRecord writes it little
// endian, and FieldBytes<R>() counts at compile time what AppendRecord
// writes, so a static_assert pins each record's size to its kSize.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/byte_reader.h"

namespace tolmera::engine {

template <class T>
concept RecordFieldType = std::same_as<T, uint8_t> || std::same_as<T, uint16_t> ||
                          std::same_as<T, uint32_t> || std::same_as<T, uint64_t>;

namespace record_detail {

class FieldReader {
 public:
  explicit FieldReader(platform::ByteReader& reader) : reader_(reader) {}
  template <RecordFieldType T>
  void operator()(T& field) {
    if constexpr (sizeof(T) == 1) field = reader_.u8();
    if constexpr (sizeof(T) == 2) field = reader_.u16();
    if constexpr (sizeof(T) == 4) field = reader_.u32();
    if constexpr (sizeof(T) == 8) field = reader_.u64();
  }

 private:
  platform::ByteReader& reader_;
};

class FieldWriter {
 public:
  explicit FieldWriter(std::vector<uint8_t>& out) : out_(out) {}
  template <RecordFieldType T>
  void operator()(T field) {
    for (size_t i = 0; i < sizeof(T); ++i) out_.push_back(static_cast<uint8_t>(field >> (8 * i)));
  }

 private:
  std::vector<uint8_t>& out_;
};

struct FieldCounter {
  size_t bytes = 0;
  template <RecordFieldType T>
  constexpr void operator()(const T&) {
    bytes += sizeof(T);
  }
};

}  // namespace record_detail

// Bytes the field list of `Record` covers.
template <class Record>
constexpr size_t FieldBytes() {
  const Record record{};
  record_detail::FieldCounter counter;
  Record::Fields(record, counter);
  return counter.bytes;
}

// Reads one record at the reader's position. Fewer than kSize bytes left:
// nothing is consumed, the reader is marked failed and the result is empty.
template <class Record>
std::optional<Record> ReadRecord(platform::ByteReader& reader) {
  platform::ByteReader bytes = reader.sub(Record::kSize);
  if (!reader.ok()) return std::nullopt;
  Record record{};
  record_detail::FieldReader fields(bytes);
  Record::Fields(record, fields);
  return record;
}

// Appends the record's kSize bytes.
template <class Record>
void AppendRecord(std::vector<uint8_t>& out, const Record& record) {
  record_detail::FieldWriter fields(out);
  Record::Fields(record, fields);
}

}  // namespace tolmera::engine
