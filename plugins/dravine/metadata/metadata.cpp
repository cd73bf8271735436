// Action keys of the command records.
#include "plugins/dravine/metadata/records.hpp"

namespace dravine::metadata {

std::string ActionKey(const CommandRecord& command) {
  std::string key(Text(command.Category));
  key += '-';
  key += Text(command.Name);
  return key;
}

}  // namespace dravine::metadata
