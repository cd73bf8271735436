// Small operations that plug-in management and the core share.
#pragma once

#include <string>
#include <string_view>

#include "command_registry/registry.hpp"
#include "common/errs/errs.hpp"

namespace helpers {

/// What loads the core namespaces and commands into a registry (the core command factory).
class CommandFactory {
 public:
  virtual ~CommandFactory();
  virtual errs::Result<> LoadCoreCommands(command_registry::CommandRegistry& registry) = 0;
};

/// -1, 0 or 1 in semantic-version order. Each side is trimmed, "" counts as 0.0.0 and missing parts
/// as 0; an unparsable `a` gives -1, else an unparsable `b` gives 1.
int CompareVersion(std::string_view a, std::string_view b);

/// Whether the client's own version ranks at or above `minimum`. The minimum is trimmed and padded
/// as CompareVersion does ("1.0" is 1.0.0); a text that still does not parse counts as 0.0.0, so it
/// is always met.
bool IsMinCLIVersion(std::string_view minimum);

/// The 20-byte SHA-1 digest of the whole file.
errs::Result<std::string> CalculateFileSha1(const std::string& path);

/// Whether the file's SHA-1, as 40 lower-case hexadecimal digits, equals `expected` byte for byte.
/// A file that cannot be read never matches.
bool CheckSha1(const std::string& path, std::string_view expected);

/// The platform name that repository indexes list binaries under ("win64", "linux64", ...).
std::string DeterminePlatform();

/// Whether code may be downloaded (and then run) from the address, or anything that decides what is
/// downloaded: an https URL, or an http URL whose host is loopback (a server on this machine). An
/// error naming the address otherwise.
errs::Result<> RequireSecureAddress(std::string_view address);

}  // namespace helpers
