// Tests of the program-image rules: the neighbouring forms of an ELF and a PE program, each refused for its
// own fault, and the test's own executable, whole and cut short, against this system's kind.
#include "common/process/program_image.hpp"

#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "common/platform/utf8_path.hpp"
#include "common/process/process.hpp"
#include "support/program_images.hpp"
#include "support/scoped_env.hpp"

namespace program_image_test {
namespace {

using process::ImageFault;
using process::ImageFormat;
using process::ImageKind;
using test_support::ElfImage;
using test_support::PeImage;

// The two flags stand for 64-bit and little-endian, and the last number is the ELF machine number.
// kI386 differs from kX86_64 in width and machine, kS390x in byte order and machine.
constexpr ImageKind kX86_64{ImageFormat::ELF, true, true, 62};
constexpr ImageKind kAArch64{ImageFormat::ELF, true, true, 183};
constexpr ImageKind kI386{ImageFormat::ELF, false, true, 3};
constexpr ImageKind kS390x{ImageFormat::ELF, true, false, 22};
// This bit in flags1 tells a static-pie program from a shared library. Both have type 3 and no
// interpreter, so the table expects kPie | 1 to pass and a plain 1 to be refused.
constexpr std::uint64_t kPie = 0x08000000;

// An unchanged image is a valid program, so a case states only its one difference. The parameter
// is a plain function pointer, which a lambda converts to only if it captures nothing.
ElfImage elf(void (*change)(ElfImage&)) {
  ElfImage image;
  change(image);
  return image;
}

PeImage pe(void (*change)(PeImage&)) {
  PeImage image;
  change(image);
  return image;
}

// The bytes with the little-endian field of `width` bytes at `offset` set to `value`.
std::string withField(std::string bytes, std::size_t offset, std::uint64_t value, std::size_t width) {
  // The lowest byte goes first: 0x7000 with a width of 2 writes 0x00 at the offset and 0x70 after
  // it. The text must already reach offset + width, since the index is not checked.
  for (std::size_t i = 0; i < width; ++i) bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xff);
  return bytes;
}
// The bytes come in by value, so the shared image that a case passes stays unchanged for the cases
// after it.
std::string with16(std::string bytes, std::size_t offset, std::uint16_t value) {
  return withField(std::move(bytes), offset, value, 2);
}
std::string with64(std::string bytes, std::size_t offset, std::uint64_t value) {
  return withField(std::move(bytes), offset, value, 8);
}

TEST(ProgramImage, OnlyAWholeProgramForTheKindsMachineIsOne) {
  // The header of this 64-bit image is 64 bytes long. Cut at 40 bytes the file is not an image at
  // all; with all 64 it is recognised, and what is missing after them makes it CutShort.
  const std::string program = ElfImage{}.Bytes();
  // The 64-byte DOS header holds, at offset 60, the place of the PE signature, which here follows
  // directly at 64. The first 64 bytes alone are thus NotAnImage, while 200 bytes include the
  // signature and are CutShort. Pointing the field at 0x7000 puts the signature past the end of
  // the file.
  const std::string windows = PeImage{}.Bytes();
  struct Case {
    const char* name;
    ImageKind kind;
    std::string bytes;
    // An empty value means that no fault is found and the system could start the image.
    std::optional<ImageFault> fault;
  };
  // In the ELF cases type 1 is an object file, 3 a shared or position-independent image and 4 a
  // core dump. The wrapping segment's field lies at 64 + 56 + 8 = 128: the file header, one
  // program header, then 8 bytes into the second. Its value is 256 below 2^64, so adding a segment
  // size of 256 or more wraps to a small number that would seem to lie inside the file.
  const std::vector<Case> cases = {
      {"an executable", kX86_64, program, std::nullopt},
      {"a position-independent executable", kX86_64, elf([](ElfImage& i) { i.type = 3; }).Bytes(), std::nullopt},
      {"a static-pie executable", kX86_64,
       elf([](ElfImage& i) { i.type = 3; i.interpreter = false; i.flags1 = kPie | 1; }).Bytes(), std::nullopt},
      {"a static executable", kX86_64, elf([](ElfImage& i) { i.interpreter = false; }).Bytes(), std::nullopt},
      {"a 32-bit executable", kI386, elf([](ElfImage& i) { i.wide = false; i.machine = 3; }).Bytes(), std::nullopt},
      {"a big-endian executable", kS390x, elf([](ElfImage& i) { i.little = false; i.machine = 22; }).Bytes(),
       std::nullopt},
      {"empty", kX86_64, "", ImageFault::NotAnImage},
      {"text", kX86_64, "hello world", ImageFault::NotAnImage},
      {"the magic number", kX86_64, "\x7f" "ELF", ImageFault::NotAnImage},
      {"a header's identification", kX86_64, program.substr(0, 16), ImageFault::NotAnImage},
      {"a header cut short", kX86_64, program.substr(0, 40), ImageFault::NotAnImage},
      {"a PE image", kX86_64, windows, ImageFault::NotAnImage},
      {"the header alone", kX86_64, program.substr(0, 64), ImageFault::CutShort},
      {"the first 4 KiB", kX86_64, program.substr(0, 4096), ImageFault::CutShort},
      {"one byte short", kX86_64, program.substr(0, program.size() - 1), ImageFault::CutShort},
      // The loaded segment's p_offset (the second program header), near the top of the offsets.
      {"a segment whose end wraps around", kX86_64, with64(program, 64 + 56 + 8, ~std::uint64_t{0} - 0xff),
       ImageFault::CutShort},
      {"a shared library", kX86_64, elf([](ElfImage& i) { i.type = 3; i.interpreter = false; }).Bytes(),
       ImageFault::NotAProgram},
      {"a shared library with flags", kX86_64,
       elf([](ElfImage& i) { i.type = 3; i.interpreter = false; i.flags1 = 1; }).Bytes(), ImageFault::NotAProgram},
      {"an object file", kX86_64, elf([](ElfImage& i) { i.type = 1; }).Bytes(), ImageFault::NotAProgram},
      {"a core dump", kX86_64, elf([](ElfImage& i) { i.type = 4; }).Bytes(), ImageFault::NotAProgram},
      {"nothing to load", kX86_64, elf([](ElfImage& i) { i.load = false; }).Bytes(), ImageFault::NotAProgram},
      {"for aarch64", kAArch64, program, ImageFault::OtherMachine},
      {"an aarch64 program", kX86_64, elf([](ElfImage& i) { i.machine = 183; }).Bytes(), ImageFault::OtherMachine},
      {"a 32-bit program", kX86_64, elf([](ElfImage& i) { i.wide = false; i.machine = 3; }).Bytes(),
       ImageFault::OtherMachine},
      {"a big-endian program", kX86_64, elf([](ElfImage& i) { i.little = false; }).Bytes(), ImageFault::OtherMachine},

      {"a Windows program", process::kAMD64Image, windows, std::nullopt},
      {"with an installer's payload", process::kAMD64Image, pe([](PeImage& i) { i.overlay = 5000; }).Bytes(),
       std::nullopt},
      {"empty", process::kAMD64Image, "", ImageFault::NotAnImage},
      {"text", process::kAMD64Image, "@echo off\r\n", ImageFault::NotAnImage},
      {"MZ", process::kAMD64Image, "MZ", ImageFault::NotAnImage},
      {"the DOS header", process::kAMD64Image, windows.substr(0, 64), ImageFault::NotAnImage},
      {"no PE signature", process::kAMD64Image, std::string(windows).replace(64, 2, "NE"), ImageFault::NotAnImage},
      {"a PE header past the end", process::kAMD64Image, with16(windows, 60, 0x7000), ImageFault::NotAnImage},
      {"an ELF program", process::kAMD64Image, program, ImageFault::NotAnImage},
      {"cut in its optional header", process::kAMD64Image, windows.substr(0, 200), ImageFault::CutShort},
      {"cut in its section table", process::kAMD64Image, windows.substr(0, 400), ImageFault::CutShort},
      {"cut in its last section", process::kAMD64Image, windows.substr(0, windows.size() - 1), ImageFault::CutShort},
      {"cut after its headers", process::kAMD64Image, windows.substr(0, 0x200), ImageFault::CutShort},
      {"a DLL", process::kAMD64Image, pe([](PeImage& i) { i.characteristics |= 0x2000; }).Bytes(),
       ImageFault::NotAProgram},
      {"an object, no image", process::kAMD64Image, pe([](PeImage& i) { i.characteristics = 0x0020; }).Bytes(),
       ImageFault::NotAProgram},
      {"for i386", process::kAMD64Image, pe([](PeImage& i) { i.machine = 0x14c; i.wide = false; }).Bytes(),
       ImageFault::OtherMachine},
      {"for ARM64", process::kAMD64Image, pe([](PeImage& i) { i.machine = 0xaa64; }).Bytes(), ImageFault::OtherMachine},
      {"a PE32 header for AMD64", process::kAMD64Image, pe([](PeImage& i) { i.wide = false; }).Bytes(),
       ImageFault::OtherMachine},
  };
  for (const Case& c : cases) {
    // Names such as "empty" and "text" occur for both formats, so the prefix tells which case
    // failed.
    SCOPED_TRACE(std::string(c.kind.format == ImageFormat::ELF ? "ELF: " : "PE: ") + c.name);
    EXPECT_EQ(process::FindImageFault(c.kind, c.bytes), c.fault);
  }
}

// Only the Windows GUI and console subsystems start a process; an image with nothing to map (SizeOfImage 0)
// starts none either.
TEST(ProgramImage, AWindowsImageStartsOnlyOfAProcessSubsystemWithSomethingToMap) {
  struct Case {
    const char* name;
    std::uint32_t imageSize;
    std::uint16_t subsystem;
    std::optional<ImageFault> fault;
  } cases[] = {
      {"a console program", 0x3000, 3, std::nullopt},
      {"a GUI program", 0x3000, 2, std::nullopt},
      {"SizeOfImage 0", 0, 3, ImageFault::NotAProgram},
      {"SizeOfImage 0 of a GUI program", 0, 2, ImageFault::NotAProgram},
      {"no subsystem", 0x3000, 0, ImageFault::NotAProgram},
      {"native", 0x3000, 1, ImageFault::NotAProgram},
      {"OS/2 console", 0x3000, 5, ImageFault::NotAProgram},
      {"POSIX", 0x3000, 7, ImageFault::NotAProgram},
      {"Windows CE", 0x3000, 9, ImageFault::NotAProgram},
      {"an EFI application", 0x3000, 10, ImageFault::NotAProgram},
      {"an EFI boot driver", 0x3000, 11, ImageFault::NotAProgram},
      {"an EFI runtime driver", 0x3000, 12, ImageFault::NotAProgram},
      {"an EFI ROM", 0x3000, 13, ImageFault::NotAProgram},
      {"a boot application", 0x3000, 16, ImageFault::NotAProgram},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh image for each case, because the PE32 half below changes its width and machine.
    PeImage image;
    image.imageSize = c.imageSize;
    image.subsystem = c.subsystem;
    EXPECT_EQ(process::FindImageFault(process::kAMD64Image, image.Bytes()), c.fault);
    // The same size and subsystem are checked again in a 32-bit image. Width, machine and the
    // expected kind change together, since a mismatch among them would be reported as OtherMachine
    // and hide the fault under test.
    image.wide = false;
    image.machine = 0x14c;
    EXPECT_EQ(process::FindImageFault(ImageKind{ImageFormat::PE, false, true, 0x14c}, image.Bytes()), c.fault) << "PE32";
  }
}

// The program this test runs in is one this system starts; its first 4 KiB, whole headers, are not.
TEST(ProgramImage, TheOwnExecutableIsThisSystemsProgramUntilCut) {
  auto own = process::Executable();
  ASSERT_TRUE(own) << own.error().Text();
  const std::uint64_t size = std::filesystem::file_size(platform::PathFromUTF8(*own));
  // The file must be clearly longer than the 4096 bytes kept below, or the cut would remove little
  // or nothing.
  ASSERT_GT(size, 8192u);
  std::ifstream in(platform::PathFromUTF8(*own), std::ios::binary);
  // Builds a reader that treats the file as ending at limit, so one open stream serves both the
  // whole and the cut check. The inner function copies limit, which is gone once this one returns,
  // but refers to the stream, which has to outlive it.
  const auto within = [&](std::uint64_t limit) {
    return [&in, limit](std::uint64_t offset, std::span<unsigned char> into) {
      // The offset is compared first so that the unsigned limit - offset cannot wrap below zero,
      // and comparing with the remainder avoids a sum that could overflow. With a limit of 4096
      // and an offset of 4000, 96 bytes are read and 97 are refused.
      if (offset > limit || into.size() > limit - offset) return false;
      // A read that ran into the end leaves the stream's error flags set, and the next read would
      // then fail whatever its offset. Clearing them makes each call independent of the one
      // before.
      in.clear();
      in.seekg(static_cast<std::streamoff>(offset));
      return static_cast<bool>(in.read(reinterpret_cast<char*>(into.data()), static_cast<std::streamsize>(into.size())));
    };
  };
  EXPECT_EQ(process::FindImageFault(process::SystemImage(), size, within(size)), std::nullopt);
  // The size passed and the reader's limit must agree: together they stand for a file of 4096
  // bytes, without one being written.
  EXPECT_EQ(process::FindImageFault(process::SystemImage(), 4096, within(4096)), ImageFault::CutShort);
  // What the system would not start fails as a start of it fails: text, the headers cut short, a folder, a
  // missing file, and a named pipe, which is refused without waiting for a writer. Only the own executable
  // holds one.
  EXPECT_TRUE(process::FileHoldsSystemProgram(*own));
  test_support::ScopedTempDir dir;
  const std::string text = dir.Sub("release"), cut = dir.Sub("cut");
  std::ofstream(platform::PathFromUTF8(text), std::ios::binary) << "hello world";
  {
    // The cut program is written to disk this time, because FileHoldsSystemProgram takes a path
    // and not a reader.
    std::string head(4096, '\0');
    in.clear();
    in.seekg(0);
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    std::ofstream(platform::PathFromUTF8(cut), std::ios::binary) << head;
  }
  std::vector<std::string> refused{text, cut, dir.Path().string(), dir.Sub("no-such-release")};
#if !defined(_WIN32)
  // Opening a pipe for reading normally blocks until a writer opens it. There is none here, so a
  // check that simply opened the file would hang the test instead of failing it.
  const std::string pipe = dir.Sub("pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  refused.push_back(pipe);
#endif
  for (const std::string& path : refused) {
    const auto none = process::FileHoldsSystemProgram(path);
    ASSERT_FALSE(none) << path;
    // The refusals share one text per path, whatever the cause, so a caller sees the same message
    // as from a failed start.
    EXPECT_EQ(none.error().Text(), process::BadProgramFormat(path).Text());
    // rfind with position 0 can match only at the very beginning, so this checks the prefix: the
    // text must open with fork/exec and the path.
    EXPECT_EQ(none.error().Text().rfind("fork/exec " + path + ": ", 0), 0u) << none.error().Text();
  }
}

}  // namespace
}  // namespace program_image_test
