// Small hand-made program images for the tests of bytes that are to be run: an ELF or PE header with the
// few headers a loader reads, then padding. None of them runs; each is what the loader's checks look at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace test_support {

namespace detail {

inline void put(std::string& bytes, std::size_t offset, std::uint64_t value, std::size_t width, bool little = true) {
  if (bytes.size() < offset + width) bytes.resize(offset + width, '\0');
  for (std::size_t i = 0; i < width; ++i) {
    const std::size_t shift = 8 * (little ? i : width - 1 - i);
    bytes[offset + i] = static_cast<char>((value >> shift) & 0xff);
  }
}

}  // namespace detail

/// An ELF image: the file header, its program headers (an interpreter, one segment loading the whole file,
/// a dynamic section), the interpreter's name and the dynamic entries, padded to `size` bytes.
struct ElfImage {
  bool wide = true;
  bool little = true;
  std::uint16_t machine = 62;  // EM_X86_64
  std::uint16_t type = 2;      // ET_EXEC
  bool interpreter = true;
  bool load = true;
  /// A DT_FLAGS_1 entry in the dynamic section (DF_1_PIE is 0x08000000); none without a value.
  std::optional<std::uint64_t> flags1;
  std::size_t size = 8192;

  std::string Bytes() const {
    using detail::put;
    const std::size_t header = wide ? 64 : 52, entry = wide ? 56 : 32, word = wide ? 8 : 4;
    std::string bytes(header, '\0');
    bytes.replace(0, 4, "\x7f" "ELF");
    bytes[4] = static_cast<char>(wide ? 2 : 1);
    bytes[5] = static_cast<char>(little ? 1 : 2);
    bytes[6] = 1;
    put(bytes, 16, type, 2, little);
    put(bytes, 18, machine, 2, little);
    put(bytes, 20, 1, 4, little);
    put(bytes, wide ? 32 : 28, header, word, little);  // e_phoff
    put(bytes, wide ? 52 : 40, header, 2, little);     // e_ehsize
    put(bytes, wide ? 54 : 42, entry, 2, little);      // e_phentsize
    const std::size_t count = (interpreter ? 1 : 0) + (load ? 1 : 0) + 1;
    put(bytes, wide ? 56 : 44, count, 2, little);
    const std::string name = "/lib64/ld-linux-x86-64.so.2";
    const std::size_t nameAt = header + count * entry, dynamicAt = nameAt + name.size() + 1 + 7;
    const std::size_t dynamicSize = 4 * word;
    std::size_t at = header;
    const auto segment = [&](std::uint32_t kind, std::size_t offset, std::size_t length) {
      put(bytes, at, kind, 4, little);
      put(bytes, at + (wide ? 8 : 4), offset, word, little);
      put(bytes, at + (wide ? 32 : 16), length, word, little);
      at += entry;
    };
    if (interpreter) segment(3, nameAt, name.size() + 1);
    if (load) segment(1, 0, size);
    segment(2, dynamicAt, dynamicSize);
    bytes.resize(nameAt, '\0');
    bytes += name;
    bytes.resize(dynamicAt + dynamicSize, '\0');
    if (flags1) {
      put(bytes, dynamicAt, 0x6ffffffb, word, little);
      put(bytes, dynamicAt + word, *flags1, word, little);
    } else {
      put(bytes, dynamicAt, 1, word, little);  // DT_NEEDED
    }
    if (bytes.size() < size) bytes.resize(size, '\0');
    return bytes;
  }
};

/// A PE image: the DOS header, the "PE" signature, the file header and the optional header (PE32+ when
/// `wide`), and `sections` sections of 512 bytes of raw data each after 512 bytes of headers, with one more
/// section of no raw data; then `overlay` bytes.
struct PeImage {
  std::uint16_t machine = 0x8664;         // AMD64
  bool wide = true;
  std::uint16_t characteristics = 0x0022;  // an executable image, large addresses
  std::size_t sections = 2;
  std::size_t overlay = 0;
  std::uint32_t imageSize = 0x3000;  // SizeOfImage: the headers and the sections in memory
  std::uint16_t subsystem = 3;        // IMAGE_SUBSYSTEM_WINDOWS_CUI

  std::string Bytes() const {
    using detail::put;
    constexpr std::size_t kStart = 64, kHeaders = 0x200, kRaw = 0x200;
    std::string bytes(kHeaders + sections * kRaw + overlay, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    put(bytes, 60, kStart, 4);
    bytes.replace(kStart, 4, std::string("PE\0\0", 4));
    const std::size_t optionalSize = wide ? 240 : 224;
    put(bytes, kStart + 4, machine, 2);
    put(bytes, kStart + 6, sections + 1, 2);
    put(bytes, kStart + 20, optionalSize, 2);
    put(bytes, kStart + 22, characteristics, 2);
    const std::size_t optional = kStart + 24;
    put(bytes, optional, wide ? 0x20b : 0x10b, 2);
    put(bytes, optional + 56, imageSize, 4);
    put(bytes, optional + 60, kHeaders, 4);  // SizeOfHeaders
    put(bytes, optional + 68, subsystem, 2);
    const std::size_t table = optional + optionalSize;
    for (std::size_t i = 0; i < sections; ++i) {
      put(bytes, table + i * 40 + 16, kRaw, 4);                 // SizeOfRawData
      put(bytes, table + i * 40 + 20, kHeaders + i * kRaw, 4);  // PointerToRawData
    }
    return bytes;  // the last section header (all zero) has no raw data
  }
};

}  // namespace test_support
