// The plug-in's command records: namespaces, top-level commands, their subcommands and flags, and the
// action keys. The build generates the tables from metadata/commands.json; they are constant data, so a
// process pays nothing at start for them. Texts are the English sources; a record says which of its
// texts are translated when they are shown.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace dravine::metadata {

/// Where a text lies in the tables' text.
struct TextRef {
  uint32_t Offset = 0;
  uint32_t Size = 0;
};

enum class FlagKind : uint8_t { Bool, String, Int, Float, IntList, StringList };

struct FlagRecord {
  TextRef Name;         // as declared: "f,force", "t, new-tier"
  TextRef Description;  // translated
  FlagKind Kind;
  bool Hidden;
};

struct CommandRecord {
  TextRef Name;
  TextRef Category;  // "dv" for a top-level command, the namespace's name for a subcommand
  TextRef Usage;
  TextRef Description;
  bool TranslateUsage;
  bool TranslateDescription;
  uint16_t FirstFlag;
  uint16_t FlagCount;
  uint16_t FirstSubcommand;
  uint16_t SubcommandCount;
};

struct NamespaceRecord {
  TextRef ParentName;  // empty for "dv"
  TextRef Name;
  TextRef Description;  // translated
};

std::string_view Text(TextRef ref);

/// The 17 namespace records, "dv" first.
std::span<const NamespaceRecord> MetadataNamespaces();
/// The 19 top-level command records; a namespace command carries its subcommands.
std::span<const CommandRecord> MetadataCommands();
std::span<const CommandRecord> Subcommands(const CommandRecord& command);
std::span<const FlagRecord> Flags(const CommandRecord& command);

/// Every action key, "<category>-<name>": one per leaf command, and the entries without a record.
std::span<const TextRef> ActionKeys();

/// The action key of a leaf command.
std::string ActionKey(const CommandRecord& command);

}  // namespace dravine::metadata
