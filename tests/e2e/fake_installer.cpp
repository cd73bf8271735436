// A stand-in for the release's Windows installer in the self-update tests: it writes the words it was
// started with, one a line and its own name first, to "arguments.txt" beside itself (through a
// temporary file renamed into place, so a reader never sees half of it), and exits.
#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  char self[MAX_PATH];
  const DWORD length = ::GetModuleFileNameA(nullptr, self, MAX_PATH);
  if (length == 0 || length == MAX_PATH) return 1;
  std::string folder(self, length);
  folder.erase(folder.find_last_of("\\/") + 1);
  const std::string temporary = folder + "arguments.tmp";
  std::FILE* out = std::fopen(temporary.c_str(), "wb");
  if (out == nullptr) return 1;
  for (int i = 0; i < argc; ++i) std::fprintf(out, "%s\n", argv[i]);
  if (std::fclose(out) != 0) return 1;
  return ::MoveFileExA(temporary.c_str(), (folder + "arguments.txt").c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
