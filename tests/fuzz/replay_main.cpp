// Runs a fuzz harness over every file of a corpus folder, for CI without a fuzzing engine.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

// Defined by the one harness linked with this main.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: " << argv[0] << " <corpus-folder>...\n";
    return 2;
  }
  size_t inputs = 0;
  for (int i = 1; i < argc; ++i) {
    std::error_code error;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[i], error)) {
      if (entry.is_regular_file()) files.push_back(entry.path());
    }
    // A folder that cannot be opened sets the code and gives an empty walk, so it is reported
    // here.
    if (error) {
      std::cerr << argv[i] << ": " << error.message() << "\n";
      return 2;
    }
    for (const auto& file : files) {
      std::ifstream in(file, std::ios::binary);
      // The extra parentheses keep this from parsing as a function declaration.
      std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // A failed check aborts the whole run here, so the result is not read.
      LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
      ++inputs;
    }
  }
  // Empty folders count as failure, or a run that tested nothing would pass.
  if (inputs == 0) {
    std::cerr << "no inputs found\n";
    return 2;
  }
  std::cout << "replayed " << inputs << " inputs\n";
  return 0;
}
