// The ELF and PE program-image rules, over the bytes of a file, the same on every system.
#include "common/process/program_image.hpp"

#include <array>
#include <cstring>
#include <utility>

#include "common/file_helpers/file_helpers.hpp"

namespace process {
namespace {

// Whether `length` bytes at `offset` lie inside a file of `size` bytes.
bool inside(std::uint64_t offset, std::uint64_t length, std::uint64_t size) {
  return offset <= size && length <= size - offset;
}

// Unsigned fields of a header read into memory, in the header's byte order.
class Fields {
 public:
  Fields(std::span<const unsigned char> bytes, bool littleEndian) : bytes_(bytes), little_(littleEndian) {}
  std::uint64_t at(std::size_t offset, std::size_t width) const {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
      const std::uint64_t byte = bytes_[offset + i];
      value |= byte << (8 * (little_ ? i : width - 1 - i));
    }
    return value;
  }

 private:
  std::span<const unsigned char> bytes_;
  bool little_;
};

namespace elf {

constexpr std::uint16_t kExecutable = 2;  // ET_EXEC
constexpr std::uint16_t kShared = 3;      // ET_DYN: a library or a position-independent executable
constexpr std::uint32_t kLoad = 1;        // PT_LOAD
constexpr std::uint32_t kDynamic = 2;     // PT_DYNAMIC
constexpr std::uint32_t kInterpreter = 3; // PT_INTERP
constexpr std::uint64_t kFlags1 = 0x6ffffffb;     // DT_FLAGS_1
constexpr std::uint64_t kPositionIndependent = 0x08000000;  // DF_1_PIE

// Where the fields of the two classes lie.
struct Layout {
  std::size_t header, word;                    // header size, address width
  std::size_t phoff, phentsize, phnum;         // in the file header
  std::size_t entrySize;                       // a program header
  std::size_t type, offset, filesz;            // in a program header
};
constexpr Layout kWide{64, 8, 32, 54, 56, 56, 0, 8, 32};
constexpr Layout kNarrow{52, 4, 28, 42, 44, 32, 0, 4, 16};

std::optional<ImageFault> fault(const ImageKind& kind, std::uint64_t size, const ReadAt& read) {
  std::array<unsigned char, 64> header{};
  if (size < 16 || !read(0, std::span(header).first(16)) || std::memcmp(header.data(), "\x7f" "ELF", 4) != 0) {
    return ImageFault::NotAnImage;
  }
  const unsigned char elfClass = header[4], data = header[5];
  if ((elfClass != 1 && elfClass != 2) || (data != 1 && data != 2) || header[6] != 1) return ImageFault::NotAnImage;
  if ((elfClass == 2) != kind.wide || (data == 1) != kind.littleEndian) return ImageFault::OtherMachine;
  const Layout& at = kind.wide ? kWide : kNarrow;
  if (!inside(0, at.header, size) || !read(0, std::span(header).first(at.header))) return ImageFault::NotAnImage;
  const Fields file(header, kind.littleEndian);
  if (file.at(18, 2) != kind.machine) return ImageFault::OtherMachine;
  if (file.at(20, 4) != 1) return ImageFault::NotAnImage;  // e_version
  const auto type = file.at(16, 2);
  if (type != kExecutable && type != kShared) return ImageFault::NotAProgram;
  const std::uint64_t count = file.at(at.phnum, 2);
  if (count != 0 && file.at(at.phentsize, 2) != at.entrySize) return ImageFault::NotAnImage;
  const std::uint64_t table = file.at(at.phoff, at.word);
  if (!inside(table, count * at.entrySize, size)) return ImageFault::CutShort;

  bool loads = false, interpreter = false;
  std::optional<std::pair<std::uint64_t, std::uint64_t>> dynamic;
  std::array<unsigned char, 56> entry{};
  for (std::uint64_t i = 0; i < count; ++i) {
    if (!read(table + i * at.entrySize, std::span(entry).first(at.entrySize))) return ImageFault::CutShort;
    const Fields segment(entry, kind.littleEndian);
    const std::uint64_t segmentType = segment.at(at.type, 4);
    const std::uint64_t offset = segment.at(at.offset, at.word), length = segment.at(at.filesz, at.word);
    if (segmentType != kLoad && segmentType != kInterpreter && segmentType != kDynamic) continue;
    if (!inside(offset, length, size)) return ImageFault::CutShort;
    loads = loads || segmentType == kLoad;
    interpreter = interpreter || segmentType == kInterpreter;
    if (segmentType == kDynamic) dynamic.emplace(offset, length);
  }
  if (!loads) return ImageFault::NotAProgram;
  if (type == kExecutable || interpreter) return std::nullopt;
  // A position-independent executable linked without an interpreter (static-pie) says so in its dynamic
  // section; a shared library does not.
  if (!dynamic) return ImageFault::NotAProgram;
  std::array<unsigned char, 16> tag{};
  for (std::uint64_t offset = 0; offset + 2 * at.word <= dynamic->second; offset += 2 * at.word) {
    if (!read(dynamic->first + offset, std::span(tag).first(2 * at.word))) return ImageFault::CutShort;
    const Fields item(tag, kind.littleEndian);
    const std::uint64_t name = item.at(0, at.word);
    if (name == 0) break;  // DT_NULL
    if (name == kFlags1 && (item.at(at.word, at.word) & kPositionIndependent) != 0) return std::nullopt;
  }
  return ImageFault::NotAProgram;
}

}  // namespace elf

namespace pe {

constexpr std::uint64_t kDosHeader = 64;
constexpr std::uint64_t kFileHeader = 24;  // the signature and the COFF header
constexpr std::uint64_t kSection = 40;
constexpr std::uint16_t kExecutableImage = 0x0002;  // IMAGE_FILE_EXECUTABLE_IMAGE
constexpr std::uint16_t kDll = 0x2000;              // IMAGE_FILE_DLL
constexpr std::uint16_t kGui = 2;                   // IMAGE_SUBSYSTEM_WINDOWS_GUI
constexpr std::uint16_t kConsole = 3;               // IMAGE_SUBSYSTEM_WINDOWS_CUI

std::optional<ImageFault> fault(const ImageKind& kind, std::uint64_t size, const ReadAt& read) {
  std::array<unsigned char, kDosHeader> dos{};
  if (size < kDosHeader || !read(0, dos) || dos[0] != 'M' || dos[1] != 'Z') return ImageFault::NotAnImage;
  const std::uint64_t start = Fields(dos, true).at(60, 4);  // e_lfanew
  std::array<unsigned char, kFileHeader> header{};
  if (start < kDosHeader || !inside(start, kFileHeader, size) || !read(start, header) ||
      std::memcmp(header.data(), "PE\0\0", 4) != 0) {
    return ImageFault::NotAnImage;
  }
  const Fields file(header, true);
  if (file.at(4, 2) != kind.machine) return ImageFault::OtherMachine;
  const std::uint64_t sections = file.at(6, 2), optionalSize = file.at(20, 2), traits = file.at(22, 2);
  if ((traits & kExecutableImage) == 0 || (traits & kDll) != 0) return ImageFault::NotAProgram;
  // The optional header up to SizeOfImage (at 56), SizeOfHeaders (at 60), Subsystem (at 68) and the fields
  // after it: 112 bytes in PE32+, 96 in PE32.
  const std::uint64_t optional = start + kFileHeader;
  if (optionalSize < (kind.wide ? 112U : 96U)) return ImageFault::NotAnImage;
  if (!inside(optional, optionalSize, size)) return ImageFault::CutShort;
  std::array<unsigned char, 72> fields{};
  if (!read(optional, fields)) return ImageFault::CutShort;
  const Fields optionalHeader(fields, true);
  if (optionalHeader.at(0, 2) != (kind.wide ? 0x20bU : 0x10bU)) return ImageFault::OtherMachine;
  // Nothing to map (SizeOfImage 0), or a subsystem other than the Windows GUI and console ones (a driver,
  // an EFI or POSIX image): the system starts no process from it.
  const std::uint64_t subsystem = optionalHeader.at(68, 2);
  if (optionalHeader.at(56, 4) == 0 || (subsystem != kGui && subsystem != kConsole)) return ImageFault::NotAProgram;
  if (optionalHeader.at(60, 4) > size) return ImageFault::CutShort;  // SizeOfHeaders
  const std::uint64_t table = optional + optionalSize;
  if (!inside(table, sections * kSection, size)) return ImageFault::CutShort;
  std::array<unsigned char, kSection> section{};
  for (std::uint64_t i = 0; i < sections; ++i) {
    if (!read(table + i * kSection, section)) return ImageFault::CutShort;
    const Fields raw(section, true);
    const std::uint64_t length = raw.at(16, 4), offset = raw.at(20, 4);  // SizeOfRawData, PointerToRawData
    if (length != 0 && !inside(offset, length, size)) return ImageFault::CutShort;
  }
  return std::nullopt;
}

}  // namespace pe

}  // namespace

std::optional<ImageFault> FindImageFault(const ImageKind& kind, std::uint64_t size, const ReadAt& read) {
  return kind.format == ImageFormat::ELF ? elf::fault(kind, size, read) : pe::fault(kind, size, read);
}

std::optional<ImageFault> FindImageFault(const ImageKind& kind, std::string_view bytes) {
  const auto read = [bytes](std::uint64_t offset, std::span<unsigned char> into) {
    if (!inside(offset, into.size(), bytes.size())) return false;
    std::memcpy(into.data(), bytes.data() + offset, into.size());
    return true;
  };
  return FindImageFault(kind, bytes.size(), read);
}

errs::Result<> FileHoldsSystemProgram(const std::string& path) {
  bool program = false;
  const auto read = file_helpers::ReadFileParts(path, [&program](std::uint64_t size, const ReadAt& at) {
    program = !FindImageFault(SystemImage(), size, at);
  });
  if (!read || !program) return errs::Fail(BadProgramFormat(path));
  return {};
}

}  // namespace process
