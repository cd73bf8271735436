// The program images the systems start (ELF on POSIX systems, PE on Windows), read by the same code on every
// system, so that bytes meant to be run are looked at before they replace or start anything.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/errs/errs.hpp"

namespace process {

enum class ImageFormat { ELF, PE };

/// A kind of program image.
struct ImageKind {
  ImageFormat format;
  /// ELF: the 64-bit class; PE: a PE32+ image.
  bool wide = true;
  /// ELF: the byte order of the header's fields (PE is always little-endian).
  bool littleEndian = true;
  /// ELF: its e_machine; PE: its COFF header's machine.
  std::uint16_t machine = 0;
};

/// A PE32+ image for x86-64 (AMD64).
inline constexpr ImageKind kAMD64Image{ImageFormat::PE, true, true, 0x8664};

/// The kind of program this system starts (process_posix.cpp, process_windows.cpp): on POSIX systems an ELF
/// image of the class, byte order and machine the client itself was built for; on Windows kAMD64Image.
ImageKind SystemImage();

/// Why bytes are no program image of a kind.
enum class ImageFault {
  /// No header of the format: empty, text, a magic number alone, a malformed header.
  NotAnImage,
  /// An image for another machine, class or byte order.
  OtherMachine,
  /// An image of the format that is no program: a library, an object file, a core dump, nothing to load, a
  /// driver or firmware image.
  NotAProgram,
  /// The image's headers, or what it loads, lie past the end of the file.
  CutShort,
};

/// Reads `into.size()` bytes at `offset`: false when they are not all there.
using ReadAt = std::function<bool(std::uint64_t offset, std::span<unsigned char> into)>;

/// Whether the `size` bytes that `read` reads are a program image of `kind`; nothing when they are one.
/// ELF: the header of the kind's class, byte order and machine, of an executable (ET_EXEC) or of a
/// position-independent one (ET_DYN with an interpreter, or marked DF_1_PIE: a shared library is neither),
/// with at least one segment to load, and whose program headers and every segment they load lie inside the
/// file. PE: "MZ", the "PE" signature and the file header inside the file, the kind's machine and optional
/// header (PE32+ for a wide kind), an executable image that is no DLL, with a size in memory (SizeOfImage) and
/// of the Windows GUI or console subsystem (a native, POSIX or EFI image starts no process), and the headers
/// and each section's raw data inside the file (bytes after the last section are allowed: an installer's payload).
std::optional<ImageFault> FindImageFault(const ImageKind& kind, std::uint64_t size, const ReadAt& read);
/// The same for bytes in memory.
std::optional<ImageFault> FindImageFault(const ImageKind& kind, std::string_view bytes);

/// The error of a start of the file at `path` that holds no program this system starts: "fork/exec <path>: "
/// and the system's text for a bad program format (ENOEXEC's "exec format error"; on Windows that of
/// ERROR_BAD_EXE_FORMAT). Defined per system.
errs::Error BadProgramFormat(const std::string& path);

/// Whether the file at `path` holds a program this system starts (FindImageFault with SystemImage()), of
/// which only the headers and the tables they name are read (file_helpers::ReadFileParts); else
/// BadProgramFormat(path). A file that is not a regular one or cannot be read holds none.
errs::Result<> FileHoldsSystemProgram(const std::string& path);

}  // namespace process
