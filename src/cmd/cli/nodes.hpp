// What the command tree's command groups share in their nodes: a new command record, the run step bound
// to it and the entity colouring of message values.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cmdtree/command.hpp"

namespace cmd::cli {

/// A new command record holding the dependency record.
template <class Record, class Dep>
std::shared_ptr<Record> newRecord(const Dep& dep) {
  auto record = std::make_shared<Record>();
  record->dep = dep;
  return record;
}

/// Sets the node's run step to the record's RunE with the positional arguments.
template <class Record>
void setRun(cmdtree::Command& command, std::shared_ptr<Record> record) {
  command.RunE = [record](cmdtree::Command&, const std::vector<std::string>& args) { return record->RunE(args); };
}

/// The text in the entity colour.
std::string entity(std::string_view text);

}  // namespace cmd::cli
