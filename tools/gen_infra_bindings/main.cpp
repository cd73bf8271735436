// Build tool: generates the infrastructure records and service handles from the API description.
//
// Usage: gen_infra_bindings --description <dir> --output <dir> [--record-shards N] [--service-shards M]
//        gen_infra_bindings --description <dir> --secret-arguments <file>
// Writes <output>/infra/datatypes/records/... and <output>/infra/services/...; or only the session's
// table of secret arguments to <file>. The output is the same for the same description, and a file is
// rewritten only when its content changes.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

#include "description.hpp"
#include "emit.hpp"

namespace {

namespace fs = std::filesystem;

// Returns true both when the file already holds the content and when it was written, so false only
// means failure. An unchanged file is not touched and keeps its timestamp, which spares
// timestamp-based builds from recompiling its dependents.
bool writeIfChanged(const fs::path& path, const std::string& content) {
  {
    // The block closes the input before the rename below, since some platforms refuse to replace a
    // file that is still open.
    std::ifstream in(path, std::ios::binary);
    if (in && std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) == content) return true;
  }
  std::error_code ec;
  // The error code is deliberately not tested here: a bare file name has an empty parent path,
  // which may report an error though nothing is needed. A directory that is really missing makes
  // the write below fail.
  fs::create_directories(path.parent_path(), ec);
  const fs::path tmp = path.string() + ".tmp";
  {
    // Leaving this block flushes and closes the temporary file, so the rename moves the full
    // content into place and readers of the target do not meet a half-written file.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out.write(content.data(), static_cast<std::streamsize>(content.size()))) return false;
  }
  fs::rename(tmp, path, ec);
  return !ec;
}

int usage() {
  std::cerr << "usage: gen_infra_bindings --description <dir> --output <dir> [--record-shards N] [--service-shards M]\n"
               "       gen_infra_bindings --description <dir> --secret-arguments <file>\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string description;
  std::string output;
  std::string secretArguments;
  int recordShards = 1;
  int serviceShards = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Each option takes a value, so a last argument without one is rejected before its name is
    // looked at.
    if (i + 1 >= argc) return usage();
    const std::string value = argv[++i];
    if (arg == "--description") {
      description = value;
    } else if (arg == "--output") {
      output = value;
    } else if (arg == "--secret-arguments") {
      secretArguments = value;
    } else if (arg == "--record-shards" || arg == "--service-shards") {
      int n = 0;
      try {
        n = std::stoi(value);
      } catch (...) {
        return usage();
      }
      if (n < 1) return usage();
      (arg == "--record-shards" ? recordShards : serviceShards) = n;
    } else {
      return usage();
    }
  }
  // The two emptiness tests are equal when both or neither of the output options were given, so
  // exactly one must be present.
  if (description.empty() || output.empty() == secretArguments.empty()) return usage();

  gen::LoadResult loaded = gen::LoadDescription(description);
  if (!loaded.error.empty()) {
    std::cerr << "gen_infra_bindings: " << description << ":\n" << loaded.error;
    return 1;
  }
  if (!secretArguments.empty()) {
    std::string table;
    if (const std::string error = gen::EmitSecretArguments(loaded.description, table); !error.empty()) {
      std::cerr << "gen_infra_bindings: " << error << "\n";
      return 1;
    }
    if (!writeIfChanged(secretArguments, table)) {
      std::cerr << "gen_infra_bindings: cannot write " << secretArguments << "\n";
      return 1;
    }
    return 0;
  }
  gen::Files files;
  std::string error = gen::EmitRecords(loaded.description, recordShards, files);
  // Both emitters fill the same map in memory, and nothing reaches the disk unless both succeed.
  if (error.empty()) error = gen::EmitServices(loaded.description, serviceShards, files);
  if (!error.empty()) {
    std::cerr << "gen_infra_bindings: " << error << "\n";
    return 1;
  }
  for (const auto& [path, content] : files) {
    // A failure here leaves earlier files in place; a rerun finds them unchanged and skips them.
    if (!writeIfChanged(fs::path(output) / path, content)) {
      std::cerr << "gen_infra_bindings: cannot write " << (fs::path(output) / path).string() << "\n";
      return 1;
    }
  }
  return 0;
}
