// The input of the reply readers' harnesses: the first byte picks the size of each read (0: 4096 bytes), the
// rest are the peer's bytes, where 0xFE k c stands for (k + 1) * 512 bytes c, so that a small input reaches
// the readers' bounds (kept to 1 MiB in all, three times the largest bound, so that a run stays short).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz_reply {

struct Input {
  size_t chunk = 4096;
  std::string bytes;
};

inline Input Decode(const uint8_t* data, size_t size) {
  Input in;
  if (size == 0) return in;
  in.chunk = data[0] == 0 ? 4096 : data[0];
  constexpr size_t kMost = size_t{1} << 20;
  for (size_t i = 1; i < size && in.bytes.size() < kMost; ++i) {
    if (data[i] == 0xFE && i + 2 < size) {
      in.bytes.append(std::min<size_t>((size_t{data[i + 1]} + 1) * 512, kMost - in.bytes.size()),
                      static_cast<char>(data[i + 2]));
      i += 2;
      continue;
    }
    in.bytes.push_back(static_cast<char>(data[i]));
  }
  return in;
}

}  // namespace fuzz_reply
