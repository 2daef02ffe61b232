// A stream that keeps nothing: writes are counted and dropped, reads find
// nothing. Entries decoded into it are checked without being written.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/stream.h"

namespace tolmera::engine {

class TZFNullStream final : public platform::Stream {
 public:
  size_t Read(void*, size_t) override { return 0; }
  size_t Write(const void*, size_t count) override {
    position_ += static_cast<int64_t>(count);
    size_ = std::max(size_, position_);
    return count;
  }
  int64_t Seek(int64_t offset, platform::SeekOrigin origin) override {
    const int64_t from = origin == platform::SeekOrigin::Begin ? 0
                         : origin == platform::SeekOrigin::Current ? position_
                                                                   : size_;
    position_ = std::max<int64_t>(0, from + offset);
    return position_;
  }
  void SetSize(int64_t size) override {
    size_ = std::max<int64_t>(0, size);
    position_ = std::min(position_, size_);
  }
  int64_t Size() override { return size_; }

 private:
  int64_t position_ = 0;
  int64_t size_ = 0;
};

}  // namespace tolmera::engine
