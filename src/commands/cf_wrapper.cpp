// The Cloud Foundry wrapper and deprecated commands, and the shared option and endpoint patterns.
#include "commands/cf_wrapper.hpp"

#include <re2/re2.h>

#include "errors/errors.hpp"

#ifndef TC_LEGACY_PUBLIC_DOMAIN
#error "TC_LEGACY_PUBLIC_DOMAIN must be defined by the build"
#endif
#ifndef TC_PUBLIC_CLOUD_DOMAIN
#error "TC_PUBLIC_CLOUD_DOMAIN must be defined by the build"
#endif

namespace commands {
namespace {

std::string fullName(const std::string& ns, const std::string& name) { return ns.empty() ? name : ns + " " + name; }

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  if (from.empty()) return text;
  std::string out;
  size_t start = 0;
  for (size_t hit = text.find(from); hit != std::string::npos; hit = text.find(from, start)) {
    out.append(text, start, hit - start);
    out += to;
    start = hit + from.size();
  }
  out.append(text, start, std::string::npos);
  return out;
}

// Compiled expressions and the pointer view handed out.
struct PatternList {
  std::vector<std::unique_ptr<re2::RE2>> owned;
  std::vector<const re2::RE2*> view;
  explicit PatternList(std::initializer_list<std::string> patterns) {
    for (const auto& p : patterns) {
      owned.push_back(std::make_unique<re2::RE2>(p));
      view.push_back(owned.back().get());
    }
  }
};

const std::string& scheme() {
  static const std::string s = "^(?:https?://)?(?:api|zido)\\.";
  return s;
}
const std::string& region() {
  static const std::string s = "(?:([a-zA-Z-]+)\\.)?";
  return s;
}
std::string quoted(std::string_view domain) {
  return re2::RE2::QuoteMeta(re2::StringPiece(domain.data(), domain.size()));
}

}  // namespace

errs::Result<> CFWrapperCommand::Run(command_registry::Context& context) {
  if (CheckUsage && !CheckUsage(context)) return errs::Fail(errors::ErrInvalidUsage());
  cf_executor::InvokeOptions options;
  if (Before) {
    if (auto before = Before(context, options); !before) return before;
  }
  std::vector<std::string> args{CFCommand};
  std::vector<std::string> typed = context.ParentArgs();
  if (!typed.empty()) args.insert(args.end(), typed.begin() + 1, typed.end());
  return Executor->InvokeWithOptions(args, options);
}

command_registry::CommandMetadata DeprecatedCommand::GetMetadata() const {
  command_registry::CommandMetadata m = ReplacedBy->GetMetadata();
  const std::string oldName = fullName(m.Namespace, m.Name);
  const std::string newName = fullName(Namespace, Name);
  return command_registry::MetadataIn(Namespace, Name, replaceAll(m.Description, oldName, newName),
                                      replaceAll(m.Usage, oldName, newName), std::move(m.Flags),
                                      {.Aliases = Aliases, .Hidden = true});
}

CheckUsageFunc NArgEqual(size_t n) {
  return [n](command_registry::Context& context) { return context.NArg() == n; };
}

const command_registry::Flag& OutputFlag() {
  // The usage text is the en_US one on purpose: it was fixed before the run's locale is chosen.
  static const command_registry::Flag flag =
      command_registry::StringFlag("output", "Specify output format, only JSON is supported now.");
  return flag;
}

const std::vector<const re2::RE2*>& publicCFEndpointPatterns() {
  static const PatternList patterns{
      scheme() + region() + quoted(TC_LEGACY_PUBLIC_DOMAIN) + "$",
      scheme() + region() + "cf\\." + quoted(TC_PUBLIC_CLOUD_DOMAIN) + "$",
  };
  return patterns.view;
}

const std::vector<const re2::RE2*>& stagingCFEndpointPatterns() {
  static const PatternList patterns{
      scheme() + "stage1\\." + region() + quoted(TC_LEGACY_PUBLIC_DOMAIN) + "$",
      scheme() + region() + "cf\\.test\\." + quoted(TC_PUBLIC_CLOUD_DOMAIN) + "$",
  };
  return patterns.view;
}

}  // namespace commands
