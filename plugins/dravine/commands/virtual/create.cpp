// `dv vs create`: the order template from options (or a template file, or a liked server) or from six
// questions; then exactly one of: write it (--export), have it checked (--test), or order the server,
// tag it, wait for it and print what was made.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "common/file_helpers/file_helpers.hpp"
#include "infra/datatypes/json.hpp"
#include "infra/datatypes/record.hpp"
#include "plugins/dravine/commands/frame/frame.hpp"
#include "plugins/dravine/commands/virtual/common.hpp"
#include "plugins/dravine/commands/virtual/vs.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/utils/utils.hpp"

namespace dravine::vs {
namespace {

using i18n::T;

errs::Error usage(std::string message) { return frame::ExitError(std::move(message), 1); }

// A text option read as a number in the base its prefix names; what does not parse is 0.
std::int64_t basedNumber(const cliapp::Context& ctx, std::string_view name) {
  return cliapp::ParseInt(ctx.String(name)).value_or(0);
}

text::List numbers(const std::vector<std::int64_t>& values) {
  text::List list;
  for (std::int64_t v : values) list.emplace_back(v);
  return list;
}

// The option conflicts, then the creation parameters of the options given. The defaults of billing,
// private network and dedicated host are left to fillDefaults, so that a template file or a liked
// server keeps its own values unless an option names them.
errs::Result<text::Map> verifyParams(managers::ImageManager& images, const cliapp::Context& ctx) {
  const bool flavor = ctx.IsSet("flavor");
  if (flavor && ctx.IsSet("cpu")) {
    return errs::Fail(usage(T("Incorrect Usage: [-c|--cpu] is not allowed with [--flavor].")));
  }
  if (flavor && ctx.IsSet("memory")) {
    return errs::Fail(usage(T("Incorrect Usage: [-m|--memory] is not allowed with [--flavor].")));
  }
  if (flavor && ctx.IsSet("dedicated")) {
    return errs::Fail(usage(T("Incorrect Usage: [--dedicated] is not allowed with [--flavor].")));
  }
  if (flavor && ctx.IsSet("host-id")) {
    return errs::Fail(usage(T("Incorrect Usage: [--host-id] is not allowed with [--flavor].")));
  }
  if (ctx.IsSet("os") && ctx.IsSet("image")) {
    return errs::Fail(usage(T("Incorrect Usage: [-o|--os] is not allowed with [--image].")));
  }
  if (ctx.IsSet("userdata") && ctx.IsSet("userfile")) {
    return errs::Fail(usage(T("Incorrect Usage: [-u|--userdata] is not allowed with [-F|--userfile].")));
  }

  text::Map params;
  if (ctx.IsSet("template")) params["template"] = ctx.String("template");
  if (ctx.IsSet("like")) params["like"] = basedNumber(ctx, "like");
  if (ctx.IsSet("hostname")) params["hostname"] = ctx.String("hostname");
  if (ctx.IsSet("domain")) params["domain"] = ctx.String("domain");
  if (flavor) params["flavor"] = ctx.String("flavor");
  if (ctx.IsSet("cpu")) params["cpu"] = ctx.Int("cpu");
  if (ctx.IsSet("memory")) params["memory"] = ctx.Int("memory");
  if (ctx.IsSet("datacenter")) params["datacenter"] = ctx.String("datacenter");
  if (ctx.IsSet("os")) params["os"] = ctx.String("os");
  if (ctx.IsSet("image")) {
    const std::int64_t imageId = ctx.Int("image");
    auto image = images.GetImage(imageId);
    if (!image) return errs::Fail(usage(image.error().Text()));
    if (!image->globalIdentifier) {
      return errs::Fail(usage(T("The image {{.ImageId}} has no global identifier.", text::Map{{"ImageId", imageId}})));
    }
    params["image"] = *image->globalIdentifier;
  }
  if (ctx.IsSet("billing")) {
    const std::string billing = ctx.String("billing");
    if (billing != "hourly" && billing != "monthly") {
      return errs::Fail(usage(T("Incorrect Usage: [--billing] billing rate must be either hourly or monthly.")));
    }
    params["billing"] = billing == "hourly";
  }
  if (ctx.IsSet("dedicated") || ctx.IsSet("host-id")) params["dedicated"] = true;
  if (ctx.IsSet("host-id")) params["host-id"] = ctx.Int("host-id");
  if (ctx.IsSet("private")) params["private"] = true;
  if (ctx.IsSet("san")) params["san"] = true;
  if (ctx.IsSet("postinstall")) params["i"] = ctx.String("postinstall");
  if (ctx.IsSet("key")) params["sshkeys"] = numbers(ctx.IntSlice("key"));
  if (ctx.IsSet("disk")) params["disks"] = numbers(ctx.IntSlice("disk"));
  if (ctx.IsSet("network")) params["network"] = ctx.Int("network");
  if (ctx.IsSet("vlan-public")) params["vlan-public"] = basedNumber(ctx, "vlan-public");
  if (ctx.IsSet("vlan-private")) params["vlan-private"] = basedNumber(ctx, "vlan-private");
  if (ctx.IsSet("public-security-group")) {
    params["public-security-group"] = numbers(ctx.IntSlice("public-security-group"));
  }
  if (ctx.IsSet("private-security-group")) {
    params["private-security-group"] = numbers(ctx.IntSlice("private-security-group"));
  }
  return params;
}

// The options road's defaults for what neither an option, the template file nor a liked server set:
// hourly billing, public network, no dedicated host (unless a flavour decides).
void fillDefaults(datatypes::Virtual_Guest& g, const text::Map& params) {
  if (!g.hourlyBillingFlag) g.hourlyBillingFlag = true;
  if (!g.privateNetworkOnlyFlag) g.privateNetworkOnlyFlag = false;
  if (!params.contains("flavor") && !g.dedicatedAccountHostOnlyFlag) g.dedicatedAccountHostOnlyFlag = false;
}

// The six answers of the questions road.
errs::Result<text::Map> askParams(terminal::UI& ui) {
  text::Map params;
  auto ask = [&](std::string_view question) { return ui.Ask("%s", {T(question)}).value_or(""); };
  auto number = [&](std::string_view question, std::string_view refusal) -> errs::Result<std::int64_t> {
    auto parsed = utils::ResolveVirtualGuestId(ask(question));
    if (!parsed) return errs::Fail(usage(T(refusal)));
    return *parsed;
  };
  params["hostname"] = ask("Hostname: ");
  params["domain"] = ask("Domain: ");
  auto cpu = number("Cpu: ", "Incorrect Usage: CPU must be a positive integer.");
  if (!cpu) return std::unexpected(cpu.error());
  params["cpu"] = *cpu;
  auto memory = number("Memory: ", "Incorrect Usage: Memory must be a positive integer.");
  if (!memory) return std::unexpected(memory.error());
  params["memory"] = *memory;
  params["datacenter"] = ask("Datacenter: ");
  params["os"] = ask("Operating System Code: ");
  return params;
}

// Creates or replaces the file the user named with exactly the permission bits `how` gives.
errs::Result<> writeFile(const std::string& path, const std::string& bytes, const file_helpers::AtomicWrite& how) {
  return file_helpers::WriteFileAtomic(path, bytes, how.NamedByUser());
}

}  // namespace

errs::Result<> CreateCommand::Run(cliapp::Context& ctx) const {
  datatypes::Virtual_Guest guest;
  const bool optionsRoad = ctx.NumFlags() > 0;
  if (optionsRoad) {
    auto params = verifyParams(*ImageManager, ctx);
    if (!params) return std::unexpected(params.error());
    if (auto made = VirtualServerManager->GenerateInstanceCreationTemplate(guest, *params); !made) {
      return errs::Fail(usage(made.error().Text()));
    }
    fillDefaults(guest, *params);
  } else {
    auto goOn = frame::Confirm(*UI,
                               "Please make sure you know all the creation options by running command: "
                               "'{{.CommandName}} dv vs options'. Continue?",
                               text::Map{{"CommandName", Context->CLIName()}});
    if (!goOn) return std::unexpected(goOn.error());
    if (!*goOn) return {};
    auto params = askParams(*UI);
    if (!params) return std::unexpected(params.error());
    if (auto made = VirtualServerManager->GenerateInstanceCreationTemplate(guest, *params); !made) {
      return errs::Fail(usage(made.error().Text()));
    }
  }

  if (ctx.IsSet("export")) {
    const std::string path = ctx.String("export");
    const std::string json = datatypes::EncodeJSON(datatypes::EncodeRecord(guest));
    // User data copied from a liked server stays readable by its owner only.
    const auto how = guest.userData ? file_helpers::AtomicWrite::Secret(0600) : file_helpers::AtomicWrite::StoreDocument(0644);
    if (auto written = writeFile(path, json, how); !written) {
      return errs::Fail(
          usage(T("Failed to write virtual server template file to: {{.Template}}.", text::Map{{"Template", path}}) +
                written.error().Text()));
    }
    frame::Succeed(*UI, "Virtual server template is exported to: {{.Template}}.", text::Map{{"Template", path}});
    return {};
  }

  if (ctx.IsSet("test")) {
    if (auto verified = VirtualServerManager->VerifyInstanceCreation(guest); !verified) {
      return errs::Fail(frame::Failure("Failed to verify virtual server creation.\n", {}, verified.error()));
    }
    frame::Succeed(*UI, "The order is correct.");
    return {};
  }

  // The user data file is read before anything is charged: an order without it is not the one asked for.
  std::optional<std::string> userData;
  if (ctx.IsSet("userdata")) userData = ctx.String("userdata");
  if (ctx.IsSet("userfile")) {
    const std::string path = ctx.String("userfile");
    auto content = file_helpers::ReadUserText(path);
    if (!content) {
      return errs::Fail(usage(T("Failed to read user data from file: {{.File}}.", text::Map{{"File", path}})));
    }
    userData = std::move(*content);
  }
  auto goOn = frame::ConfirmUnlessForced(ctx, *UI, "This action will incur charges on your account. Continue?");
  if (!goOn) return std::unexpected(goOn.error());
  if (!*goOn) return {};
  if (userData) {
    datatypes::Virtual_Guest_Attribute attribute;
    attribute.value = std::move(*userData);
    guest.userData = std::vector{std::move(attribute)};
  }

  auto created = VirtualServerManager->CreateInstance(guest);
  if (!created) return errs::Fail(frame::Failure("Failed to create virtual server instance.\n", {}, created.error()));
  const datatypes::Virtual_Guest& server = *created;
  std::vector<std::string> failures;
  const bool follow = ctx.IsSet("tag") || ctx.IsSet("wait");
  if (follow && !server.id) failures.push_back(T("The new virtual server instance came back without an ID."));

  if (ctx.IsSet("tag") && server.id) {
    if (auto tagged = VirtualServerManager->SetTags(*server.id, utils::StringSliceToString(ctx.StringSlice("tag")));
        !tagged) {
      failures.push_back(
          T("Failed to update the tag of virtual server instance: {{.VsID}}.\n", ServerValues(*server.id)) +
          tagged.error().Text());
    }
  }
  auto table = UI->Table({T("name"), T("value")});
  table->Add({T("ID"), utils::FormatIntPointer(server.id)});
  table->Add({T("FQDN"), utils::FormatStringPointer(server.fullyQualifiedDomainName)});
  table->Add({T("created"), utils::FormatDVTimePointer(server.createDate)});
  table->Add({T("guid"), utils::FormatStringPointer(server.globalIdentifier)});
  if (ctx.IsSet("wait")) {
    std::string ready = "-";
    if (server.id) {
      const auto until = managers::DeadlineAfter(managers::SteadyClock()->Now(), std::chrono::seconds(ctx.Int("wait")));
      auto [isReady, message, err] = VirtualServerManager->InstanceIsReady(*server.id, until);
      if (err) {
        failures.push_back(
            T("Failed to get ready status of virtual server instance: {{.VsID}}.\n", ServerValues(*server.id)) +
            err->Text());
      } else {
        ready = isReady ? "true" : "false";
      }
    }
    table->Add({T("ready"), ready});
  }
  table->Print();
  return CollectedFailures(failures);
}

}  // namespace dravine::vs
