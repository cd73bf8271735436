// The Cloud Foundry tool executor: announcement, tool lookup, environment and exit status.
#include "cf_executor/cf_executor.hpp"

#include <atomic>
#include <filesystem>
#include <system_error>

#include "common/platform/environment.hpp"
#include "common/platform/platform.hpp"
#include "common/platform/utf8_path.hpp"
#include "common/text/strings.hpp"
#include "common/text/value.hpp"
#include "configuration/config_helpers/config_helpers.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"
#include "veltric/env.hpp"

namespace cf_executor {
namespace {

// A fixed length, so the announced line does not show how long the hidden value is.
constexpr std::string_view kMask = "******";
constexpr std::string_view kProductShortName = "Talvane Cloud CLI";
constexpr std::string_view kFormerClientName = "vt";

// One flag for the whole process, shared by every executor. It is atomic because it may be set
// while another thread announces a call.
std::atomic<bool>& quiet() {
  static std::atomic<bool> flag{false};
  return flag;
}

// The own executable, read once: the process's path does not change while it runs.
const std::optional<std::string>& processExecutable() {
  static const std::optional<std::string> path = []() -> std::optional<std::string> {
    auto exe = process::Executable();
    // A failure is remembered as well: the path is not asked for again during the run.
    if (!exe) return std::nullopt;
    return platform::Clean(*exe);
  }();
  return path;
}

bool isFile(const std::string& path) {
  // With an error code, a missing or unreadable path gives false instead of throwing.
  std::error_code unreadable;
  return std::filesystem::is_regular_file(platform::PathFromUTF8(path), unreadable);
}

std::optional<std::string> toolBeside(const std::string& executable) {
  // Links are followed first because the tool lies beside the real program, not beside the link.
  // For example, /usr/bin/vt linked to /opt/t/vt leads to /opt/t/cfcli/cf where the executable
  // suffix is empty.
  auto resolved = process::EvalSymlinks(executable);
  if (!resolved) return std::nullopt;
  std::string tool =
      platform::Join({platform::Dir(*resolved), "cfcli", "cf" + std::string(platform::ExecutableSuffix())});
  if (!isFile(tool)) return std::nullopt;
  return tool;
}

// An empty value means "not set by the user", so a CF_ variable already in the environment keeps
// its value.
void setIfNotEmpty(const char* name, const std::string& value) {
  if (!value.empty()) (void)platform::SetEnv(name, value);
}

class cfExecutor final : public Interface {
 public:
  cfExecutor(std::ostream& out, process::Launcher& launcher, std::optional<std::string> ownExecutable)
      : out_(out), launcher_(launcher), ownExecutable_(std::move(ownExecutable)) {}

  errs::Result<> Invoke(const std::vector<std::string>& args) override { return InvokeWithOptions(args, {}); }

  // The order is announcement, tool lookup, environment, run. The line is therefore printed even
  // when the tool is then not found.
  errs::Result<> InvokeWithOptions(const std::vector<std::string>& args, const InvokeOptions& options) override {
    if (!quiet().load() && !options.Silent) {
      out_ << i18n::T("Invoking 'cf {{.Args}}'...\n", text::Map{{"Args", text::Join(maskArgs(args), " ")}}) << "\n";
      // The tool writes to the same terminal by itself, so text still buffered here could appear
      // after the tool's output.
      out_.flush();
    }
    std::optional<std::string> tool = findCFTool(ownExecutable_);
    if (!tool) {
      return errs::Fail(
          i18n::T("Unable to locate embedded CloudFoundry CLI. Your {{.CLIProductShortName}} was not properly "
                  "installed. Please reinstall and try again.",
                  text::Map{{"CLIProductShortName", kProductShortName}}));
    }
    (void)platform::SetEnv("CF_HOME", config_helpers::CFHome());
    // These calls change this process's own environment, so they must come before Run, and the
    // values remain set after the call returns.
    setIfNotEmpty("CF_TRACE", veltric::EnvTrace.Get());
    setIfNotEmpty("CF_COLOR", veltric::EnvColor.Get());

    // The tool gets the real arguments; only the announced copy is masked. Failing to start and
    // ending with a non-zero status are separate errors: status 3 becomes an ExitError with code
    // 3.
    auto status = launcher_.Run({*tool, args, {}, process::Stdio::Inherit});
    if (!status) return errs::Fail(status.error());
    if (*status != 0) return errs::Fail(errors::NewExitError(*status, ""));
    return {};
  }

 private:
  std::ostream& out_;
  // Held by reference, as is the writer, so both must outlive the executor.
  process::Launcher& launcher_;
  std::optional<std::string> ownExecutable_;
};

// Positions of the positional words of an "auth" line; "--origin" takes the next word as its value.
std::vector<size_t> authPositionals(const std::vector<std::string>& args) {
  std::vector<size_t> out;
  // Starts at 1 to skip the command word. For "auth --origin ldap me pw" the result is positions 3
  // and 4.
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--origin" || a == "-origin") {
      // Steps over the option's value, which would otherwise count as the first positional word
      // and shift the password's place.
      ++i;
    } else if (a.empty() || a.front() != '-') {
      out.push_back(i);
    }
  }
  return out;
}

}  // namespace

Interface::~Interface() = default;

std::shared_ptr<Interface> NewExecutor(std::ostream& out) {
  return std::make_shared<cfExecutor>(out, process::SystemLauncher(), processExecutable());
}

std::shared_ptr<Interface> NewExecutor(std::ostream& out, process::Launcher& launcher,
                                       std::optional<std::string> ownExecutable) {
  return std::make_shared<cfExecutor>(out, launcher, std::move(ownExecutable));
}

// Nothing turns the flag back, and it also affects executors that already exist.
void DisableVerbose() { quiet().store(true); }

// Works on a copy of the same length, so a position found in `args` is valid in `out`. The rules
// add up: options are masked for every command, then positional words for particular ones.
std::vector<std::string> maskArgs(const std::vector<std::string>& args) {
  std::vector<std::string> out = args;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const size_t eq = a.find('=');
    // Without "=", `eq` is npos and the name is the whole word. The view points into `args`, so
    // writing to `out` cannot disturb it.
    const std::string_view name = std::string_view(a).substr(0, eq);
    if (name != "-p" && name != "--p" && name != "-password" && name != "--password") continue;
    // The first "=" counts, so "-p=a=b" becomes "-p=******". Without one, the next word is masked,
    // and an option that ends the line has nothing to mask.
    if (eq != std::string::npos) {
      out[i] = std::string(name) + "=" + std::string(kMask);
    } else if (i + 1 < args.size()) {
      out[i + 1] = kMask;
    }
  }
  if (!args.empty() && (args.front() == "auth" || args.front() == "create-user")) {
    std::vector<size_t> words = authPositionals(args);
    // The second positional is the password: "auth me pw" has positions 1 and 2, so out[2] is
    // masked.
    if (words.size() >= 2) out[words[1]] = kMask;
  }
  // set-env APP_NAME ENV_VAR_NAME ENV_VAR_VALUE: the value may be a secret.
  if (args.size() >= 4 && (args.front() == "set-env" || args.front() == "se")) out[3] = kMask;
  return out;
}

std::optional<std::string> findCFTool(const std::optional<std::string>& ownExecutable) {
  if (ownExecutable) {
    // A known own path without the tool beside it is not a failure; the search goes on with the
    // client found on PATH.
    if (auto tool = toolBeside(*ownExecutable)) return tool;
  }
  // Found as the system finds a command: on Windows any suffix of PATHEXT (vt.exe, vt.cmd, ...).
  auto former = process::LookPath(std::string(kFormerClientName));
  if (former) {
    if (auto tool = toolBeside(*former)) return tool;
  }
  return std::nullopt;
}

}  // namespace cf_executor
