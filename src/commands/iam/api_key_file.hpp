// A new API key handed to the user: shown once on the terminal, or saved to an API key file.
#pragma once

#include <optional>
#include <string>

#include "command_registry/context.hpp"
#include "common/errs/errs.hpp"
#include "models/iam.hpp"
#include "terminal/ui.hpp"

namespace commands::iam {

/// The key file's bytes: "name", "description", "apikey", "createdAt", "locked", "uuid", one tab per
/// level, "<", ">" and "&" escaped, no line break after the closing brace.
std::string EncodeAPIKeyFile(const models::APIKeyFile& file);

/// The typed --file path with a leading "~" expanded, once it is known to name a file: not "", not
/// ending in "/", not leading to a folder or a node that is not written (file_helpers::PlanSave), and a
/// device or named pipe, or a file whose folder exists and takes new files. Checked before the key is
/// created, so a path that cannot work creates nothing.
errs::Result<std::string> PrepareAPIKeyFile(const std::string& typedPath);

/// Writes the key file at the prepared path through an owner-only temporary file beside where the path
/// leads, renamed over it: a reader sees the old file or the whole new one, and the result is 0600. A
/// device or a named pipe at the path gets the bytes in place.
errs::Result<> WriteAPIKeyFile(const std::string& path, const models::APIKey& key);

/// A --file option: the path as typed and as prepared.
struct NewKeyFile {
  std::string typedPath;
  std::string path;
};

/// The prepared --file option, nullopt when the option is not on the command line.
errs::Result<std::optional<NewKeyFile>> KeyFileOption(const command_registry::Context& context);

/// After a creation: with a prepared path, the file and "Successfully save API key information to
/// <typed path>"; else, or when the file cannot be written after all, the one-time display (then the
/// write error). `withBoundTo` adds the "Bound To" row of service keys.
errs::Result<> DeliverNewAPIKey(terminal::UI& ui, const models::APIKey& key, const std::optional<NewKeyFile>& file,
                                bool withBoundTo);

}  // namespace commands::iam
