// What the tree's commands share beyond the public frame, and what its tests reach: the run step, node
// making, the endpoint comparison and the formatting helpers.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "api/cf/cloudcontroller/cloudcontroller.hpp"
#include "cmd/cli/nodes.hpp"
#include "cmd/kerrow/kerrow.hpp"
#include "models/cf.hpp"
#include "terminal/ui.hpp"

namespace cmd::kerrow {

/// Whether two Cloud Foundry API endpoints name the same place: trailing slashes are dropped and the
/// scheme and host compared without regard to letter case; the rest byte for byte.
bool sameEndpoint(std::string_view a, std::string_view b);

/// The id as one path segment, for the environment's cloud controller base URL (the repositories take the
/// id as it is).
std::string envPathSegment(const std::string& envID);

/// What the run step resolved: the environment id (checked) and its cloud controller client.
struct Resolved {
  std::string envID;
  std::shared_ptr<cloudcontroller::Client> cc;
};
/// Resolves the environment of `env` and makes its cloud controller client.
errs::Result<Resolved> resolveEnv(Dependency& dep, EnvOption& env);

/// A child node: word, texts and argument rule; its pre-run is the tree's.
CommandPtr newChild(std::string use, std::string shortText, std::string longText, cmdtree::Command::RunFunc args);

/// The client's name followed by `rest`, in the command colour.
std::string commandText(std::string_view rest);

/// The run step bound to a record, and the entity colouring (the tree's one definition of each).
using cli::entity;
using cli::newRecord;
using cli::setRun;

/// x bytes in the largest unit below 1024 of it, up to "EB".
std::string byteSize(double bytes);
/// One decimal at most, trailing zeros and point removed.
std::string formatNumber(double x);
/// used × 100 ÷ total with one decimal and "%", "N/A" for a total of 0.
std::string percentage(double used, double total);

/// The items' names joined by ", ".
std::string joinNames(const auto& items) {
  std::string out;
  for (const auto& item : items) {
    if (!out.empty()) out += ", ";
    out += item.Name;
  }
  return out;
}

/// "Manager", "Developer" or "Auditor" of a space role.
std::string roleDisplay(const models::SpaceRole& role);

}  // namespace cmd::kerrow

namespace cmd::kerrow::kerrowhelpers {
class AccountUserHelper;
}

namespace cmd::kerrow {

/// One line per user: the account user's "e-mail (ID iam-id)" where the user name is an IAM id of the
/// account, else the user name. No users: no lookup.
errs::Result<std::vector<std::string>> getUsersDisplay(kerrowhelpers::AccountUserHelper& helper,
                                                       const std::vector<models::UserFields>& users);
/// The title in the header colour, then the lines indented by two blanks, or "No <title> found".
void printUsers(terminal::UI& ui, const std::string& title, const std::vector<std::string>& lines);

/// The helper of a run, made on first use over the current account.
std::shared_ptr<kerrowhelpers::AccountUserHelper> userHelperOf(Dependency& dep,
                                                               std::shared_ptr<kerrowhelpers::AccountUserHelper>& kept);

}  // namespace cmd::kerrow
