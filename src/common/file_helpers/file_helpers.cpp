// What the systems' file operations share: the refusal texts, the temporary files' names, the write's error
// and where a save goes.
#include "common/file_helpers/file_helpers.hpp"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

#include "common/file_helpers/file_system.hpp"
#include "common/file_helpers/prepared_save.hpp"
#include "common/file_helpers/temp_name.hpp"
#include "common/platform/utf8_path.hpp"

namespace file_helpers {

namespace detail {

std::string RandomTempSuffix() {
  static constexpr std::string_view kChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 engine{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, kChars.size() - 1);
  std::string out(kTempSuffixLength, ' ');
  for (char& c : out) c = kChars[pick(engine)];
  return out;
}

}  // namespace detail

namespace {

// How long a temporary name may be when the name it stands for is shorter.
constexpr std::size_t kShortTempName = 64;

// The UTF-16 units of UTF-8 text, in which Windows counts a name's length: one per character, two for one
// past U+FFFF (a four-byte sequence).
std::size_t utf16Units(std::string_view text) {
  std::size_t units = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) units += byte >= 0xF0 ? 2 : 1;
  }
  return units;
}

}  // namespace

std::string AtomicTempPrefix(std::string_view name, std::string_view tag) {
  // The temporary name is no longer than the name it stands for, or than kShortTempName, in bytes (the
  // POSIX systems' measure) and in UTF-16 units (Windows'): whatever fits the folder has room for its
  // temporary file. What the name loses is cut at a character's start.
  const std::size_t added = 3 + tag.size() + detail::kTempSuffixLength;
  const std::size_t bytes = std::max(name.size(), kShortTempName);
  const std::size_t units = std::max(utf16Units(name), kShortTempName);
  std::string_view kept = name;
  while (!kept.empty() && (kept.size() + added > bytes || utf16Units(kept) + added > units)) {
    std::size_t end = kept.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(kept[end]) & 0xC0) == 0x80) --end;
    kept = kept.substr(0, end);
  }
  return "." + std::string(kept) + "." + std::string(tag) + "-";
}

PreparedFile::PreparedFile(PreparedFile&& other) noexcept
    : temp_(std::exchange(other.temp_, {})),
      target_(std::move(other.target_)),
      prefix_(std::move(other.prefix_)),
      removal_(std::move(other.removal_)),
      clearReadOnly_(other.clearReadOnly_),
      held_(std::exchange(other.held_, nullptr)) {}

PreparedFile& PreparedFile::operator=(PreparedFile&& other) noexcept {
  if (this != &other) {
    discard();
    temp_ = std::exchange(other.temp_, {});
    target_ = std::move(other.target_);
    prefix_ = std::move(other.prefix_);
    removal_ = std::move(other.removal_);
    clearReadOnly_ = other.clearReadOnly_;
    held_ = std::exchange(other.held_, nullptr);
  }
  return *this;
}

PreparedFile::~PreparedFile() { discard(); }

errs::Result<PreparedFile> PrepareFileAtomic(const std::string& path, std::string_view bytes, const AtomicWrite& how) {
  return detail::PrepareFilled(path, how, [&](int fd, const std::string& shown) { return WriteAll(fd, bytes, shown); });
}

errs::Result<PreparedFile> PrepareFileCopy(const std::string& source, const std::string& path, std::size_t limit,
                                           const AtomicWrite& how) {
  return detail::PrepareFilled(path, how, [&](int fd, const std::string& shown) {
    return ReadUserFileBlocks(source, [&](std::string_view block) { return WriteAll(fd, block, shown); }, limit);
  });
}

errs::Result<> ReadUserFileBlocks(const std::string& path, const BlockReader& each, std::size_t limit) {
  std::uint64_t size = 0;
  auto opened = detail::OpenUserFile(path, limit, size);
  if (!opened) return errs::Fail(opened.error());
  struct Closer {
    int fd;
    ~Closer() { CloseFile(fd); }
  } in{*opened};
  // Past `limit` bytes (a file that grows while it is read, or reports no size) the read is refused as too
  // large.
  char buffer[kUserFileBlock];
  std::size_t total = 0;
  for (;;) {
    const long got = ReadSome(in.fd, buffer, sizeof buffer);
    if (got == 0) return {};
    if (got < 0) return errs::Fail(errs::FromErrno(errno, "read " + path));
    if (static_cast<std::size_t>(got) > limit - total) {
      return errs::Fail(errs::Make<RefusedFileError>(RefusedFileError::Reason::TooLarge, path, limit));
    }
    total += static_cast<std::size_t>(got);
    if (auto taken = each(std::string_view(buffer, static_cast<std::size_t>(got))); !taken) return taken;
  }
}

errs::Result<std::string> ReadUserFile(const std::string& path, std::size_t limit) {
  std::string bytes;
  auto read = ReadUserFileBlocks(
      path,
      [&bytes](std::string_view block) -> errs::Result<> {
        bytes.append(block);
        return {};
      },
      limit);
  if (!read) return errs::Fail(read.error());
  return bytes;
}

errs::Result<> WriteAll(int fd, std::string_view bytes, const std::string& path, BrokenPipe broken) {
  if (const int code = WriteFully(fd, bytes, broken); code != 0) return errs::Fail(errs::FromErrno(code, "write " + path));
  return {};
}

errs::Result<SavePlan> PlanSave(const std::string& path, const AtomicWrite& how) {
  namespace fs = std::filesystem;
  constexpr int kMaxLinks = 40;  // as many as the systems follow in one path
  const auto loop = [&] { return errs::Fail(errs::FromErrno(ELOOP, "open " + path)); };
  const fs::path named = platform::PathFromUTF8(path);
  std::error_code ec;
  // The node itself, the system following every link (also one it makes up, such as /proc/self/fd/1).
  const fs::file_status node = fs::status(named, ec);
  switch (node.type()) {
    case fs::file_type::directory: return errs::Fail(errs::FromErrno(EISDIR, "open " + path));
    case fs::file_type::character:
    case fs::file_type::fifo:
      if (how.userFile) return SavePlan{SaveStep::WriteInPlace, path};
      [[fallthrough]];
    case fs::file_type::block:
    case fs::file_type::socket:
    case fs::file_type::unknown:
      return errs::Fail(errs::Make<RefusedFileError>(RefusedFileError::Reason::NotRegular, path, kMaxUserFileSize));
    case fs::file_type::none:
      if (ec == std::errc::too_many_symbolic_link_levels) return loop();
      break;  // not to be looked at (a folder without search rights): the save's own steps fail on it
    default: break;  // a regular file, or nothing
  }
  // The file to replace: where the links lead, one after another, a relative one from its own folder.
  fs::path at = named;
  for (int hops = 0;; ++hops) {
    if (fs::symlink_status(at, ec).type() != fs::file_type::symlink) break;
    if (hops == kMaxLinks) return loop();
    const fs::path to = fs::read_symlink(at, ec);
    if (ec) return errs::Fail(errs::FromErrno(ec.value(), "open " + path));
    at = to.is_absolute() ? to : at.parent_path() / to;
  }
  return SavePlan{SaveStep::Replace, platform::PathToUTF8(at)};
}

std::string RefusedFileError::Error() const {
  if (reason_ == Reason::NotRegular) return path_ + " is not a regular file.";
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  const std::string size =
      limit_ % kMiB == 0 ? std::to_string(limit_ / kMiB) + " MiB" : std::to_string(limit_) + " bytes";
  return path_ + " is larger than " + size + ".";
}

}  // namespace file_helpers
