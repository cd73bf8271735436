// file_helpers' entries: no tree removal, rename, copy, removal of a single entry, temporary folder or unique
// name outside it, in the standard library's spelling (std::filesystem under any name it goes by, or
// unqualified under a using-directive of one), the C library's and the systems' own.
#include <map>

#include "rules.hpp"

namespace home_check {

namespace file_entries_rules {

using RuleOf = std::map<std::string, std::string_view, std::less<>>;

const Names kTreeRemovals{"remove_all", "RemoveDirectory", "RemoveDirectoryA", "RemoveDirectoryW"};
// The names std::filesystem gives these concerns.
const RuleOf kFilesystemNames{{"rename", "rename"},       {"copy", "copy"},         {"copy_file", "copy"},
                              {"copy_symlink", "copy"},   {"remove", "removal"},    {"remove_all", "tree-removal"},
                              {"temp_directory_path", "temp-folder"}};
// System calls no code of ours is named after: seen as soon as they are named (called, declared by a using,
// or taken as a function pointer), unqualified, global or std-qualified.
const RuleOf kSystemNames{
    {"renameat", "rename"}, {"renameat2", "rename"}, {"MoveFile", "rename"}, {"MoveFileA", "rename"},
    {"MoveFileW", "rename"}, {"MoveFileEx", "rename"}, {"MoveFileExA", "rename"}, {"MoveFileExW", "rename"},
    {"MoveFileWithProgressA", "rename"}, {"MoveFileWithProgressW", "rename"}, {"ReplaceFile", "rename"},
    {"ReplaceFileA", "rename"}, {"ReplaceFileW", "rename"}, {"_wrename", "rename"}, {"CopyFileA", "copy"},
    {"CopyFileW", "copy"}, {"CopyFileEx", "copy"}, {"CopyFileExA", "copy"}, {"CopyFileExW", "copy"},
    {"CopyFile2", "copy"}, {"copy_file_range", "copy"}, {"sendfile", "copy"}, {"unlink", "removal"},
    {"unlinkat", "removal"}, {"_unlink", "removal"}, {"_wunlink", "removal"}, {"_wremove", "removal"},
    {"rmdir", "removal"}, {"_rmdir", "removal"}, {"_wrmdir", "removal"}, {"DeleteFile", "removal"},
    {"DeleteFileA", "removal"}, {"DeleteFileW", "removal"}, {"GetTempPath", "temp-folder"},
    {"GetTempPathA", "temp-folder"}, {"GetTempPathW", "temp-folder"}, {"GetTempPath2A", "temp-folder"},
    {"GetTempPath2W", "temp-folder"}, {"GetTempFileNameA", "temp-folder"}, {"GetTempFileNameW", "temp-folder"},
    {"mkstemp", "temp-folder"}, {"mkstemps", "temp-folder"}, {"mkostemp", "temp-folder"},
    {"mkostemps", "temp-folder"}, {"mkdtemp", "temp-folder"}, {"mktemp", "temp-folder"},
    {"_mktemp", "temp-folder"}, {"_wmktemp", "temp-folder"}, {"_mktemp_s", "temp-folder"},
    {"_wmktemp_s", "temp-folder"}, {"tmpnam", "temp-folder"}, {"tmpnam_r", "temp-folder"},
    {"tempnam", "temp-folder"}, {"_tempnam", "temp-folder"}, {"_wtempnam", "temp-folder"}};
// The C library's names that our own code may also use for a member or a variable: seen when qualified
// globally or by std, called as the C function, or handed on by name (`&rename`, `= rename;`).
const RuleOf kCNames{{"rename", "rename"}, {"remove", "removal"}};

std::string_view judge(const Site& site) {
  const std::string_view word = site.word;
  if (kTreeRemovals.contains(word) && !site.member && (word != "remove_all" || site.call)) return "tree-removal";
  if (site.member) return "";
  if (auto it = kFilesystemNames.find(word); it != kFilesystemNames.end()) {
    if (site.Filesystem()) return it->second;  // declared by a using, or taken by name, too
    if (site.Unqualified() && site.code.usesFilesystem && !site.Declared() && (site.call || site.HandedOn())) {
      return it->second;
    }
  }
  if (auto it = kSystemNames.find(word); it != kSystemNames.end() && site.StdOrNone()) return it->second;
  if (auto it = kCNames.find(word); it != kCNames.end()) {
    // std::remove of three arguments is the algorithm.
    if (site.Std() && word == "remove" && site.call && site.CommasIn() >= 2) return "";
    if (site.Std() || site.Global()) return it->second;
    if (site.Unqualified() && !site.Declared()) {
      if (site.HandedOn()) return it->second;
      if (site.call && (word != "remove" || site.CommasIn() == 0)) return it->second;  // remove(path) of <cstdio>
    }
  }
  return "";
}

}  // namespace file_entries_rules
using namespace file_entries_rules;

const Home& FileEntries() {
  static const Home home{
      {{"tree-removal", "remove folder trees with file_helpers::RemoveTree"},
       {"rename", "rename with file_helpers (RenameFile, RenameFolder, ReplaceFileAs, WriteFileAtomic)"},
       {"copy", "copy files with file_helpers::CopyFile"},
       {"removal", "remove entries with file_helpers::RemoveFile or RemoveTree"},
       {"temp-folder", "use file_helpers::TempFolder, MakeUniqueFolder and MakeUniqueFile"}},
      file_entries_rules::judge};
  return home;
}

}  // namespace home_check
