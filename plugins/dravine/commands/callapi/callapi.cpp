// The raw API call command.
#include "plugins/dravine/commands/callapi/callapi.hpp"

#include "cliapp/exit.hpp"
#include "errors/errors.hpp"
#include "common/jsonrec/codec.hpp"
#include "infra/services/handle.hpp"
#include "plugins/dravine/i18n/i18n.hpp"

namespace dravine::callapi {

std::optional<std::string> IndentJSON(std::string_view json) {
  if (!jsonrec::Parse(json)) return std::nullopt;
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  std::size_t end = json.size();
  while (end > 0 && isSpace(json[end - 1])) --end;
  std::string out;
  int depth = 0;
  bool open = false;  // just after "{" or "[": the line break waits for the next token
  auto newline = [&] {
    out += '\n';
    out.append(static_cast<std::size_t>(depth), '\t');
  };
  for (std::size_t i = 0; i < end; ++i) {
    const char c = json[i];
    if (isSpace(c)) continue;
    const bool closing = c == '}' || c == ']';
    if (open && !closing) newline();
    if (open && closing) {
      --depth;
      open = false;
      out += c;
      continue;
    }
    open = false;
    switch (c) {
      case '{':
      case '[':
        out += c;
        ++depth;
        open = true;
        break;
      case '}':
      case ']':
        --depth;
        newline();
        out += c;
        break;
      case ',':
        out += c;
        newline();
        break;
      case ':':
        out += ": ";
        break;
      case '"': {
        std::size_t j = i + 1;
        while (j < end && json[j] != '"') j += json[j] == '\\' ? 2 : 1;
        out.append(json.substr(i, j + 1 - i));
        i = j;
        break;
      }
      default:
        out += c;
    }
  }
  out.append(json.substr(end));
  return out;
}

errs::Result<> CallAPICommand::Run(cliapp::Context& ctx) const {
  if (ctx.NArg() != 2) {
    return errs::Fail(::errors::NewExitError(1, i18n::T("Incorrect Usage: This command requires two arguments.")));
  }
  dv::Options options;
  if (ctx.IsSet("init")) options.Id = ctx.Int("init");
  if (ctx.IsSet("mask")) options.Mask = services::NormalizeMask(ctx.String("mask"));
  if (ctx.IsSet("limit")) options.Limit = ctx.Int("limit");
  if (ctx.IsSet("offset")) options.Offset = ctx.Int("offset");
  const std::string parameters = ctx.IsSet("parameters") ? ctx.String("parameters") : std::string();
  auto reply = CallAPIManager->CallAPI(ctx.Args()[0], ctx.Args()[1], options, parameters);
  if (!reply) return std::unexpected(reply.error());
  if (auto indented = IndentJSON(*reply)) {
    UI->Writer() << *indented;
  } else {
    UI->Writer() << *reply;
  }
  UI->Writer().flush();
  return {};
}

}  // namespace dravine::callapi
