// The steps every command takes in the same way.
#include "plugins/dravine/commands/frame/frame.hpp"

#include <algorithm>
#include <numeric>

#include "cliapp/exit.hpp"
#include "common/file_helpers/file_helpers.hpp"
#include "errors/errors.hpp"
#include "infra/dv/dv.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/utils/sort.hpp"
#include "plugins/dravine/utils/utils.hpp"

namespace dravine::frame {

errs::Error ExitError(std::string message, int code) { return ::errors::NewExitError(code, std::move(message)); }

errs::Result<> RequireArgs(const cliapp::Context& ctx, std::size_t count, std::string_view usage) {
  if (ctx.NArg() != count) return errs::Fail(ExitError(i18n::T(usage), 1));
  return {};
}

bool ValidPortSpeed(std::int64_t speed) {
  return speed == 0 || speed == 10 || speed == 100 || speed == 1000 || speed == 10000;
}

errs::Result<std::string> UserDataOption(const cliapp::Context& ctx) {
  if (!ctx.IsSet("userfile")) return ctx.String("userdata");
  const std::string path = ctx.String("userfile");
  auto content = file_helpers::ReadUserText(path);
  if (!content) {
    return errs::Fail(ExitError(
        i18n::T("Failed to read user data file: {{.File}}.\n", text::Map{{"File", path}}) + content.error().Text(), 1));
  }
  return std::move(*content);
}

errs::Result<std::int64_t> ParseID(std::string_view text, std::string_view usage) {
  auto id = utils::ResolveVirtualGuestId(text);
  if (!id) return errs::Fail(ExitError(i18n::T(usage), 1));
  return *id;
}

errs::Result<bool> Confirm(terminal::UI& ui, std::string_view question, const text::Value& values) {
  // The question is a finished text: it goes through "%s" so a "%" in it stays as it is.
  auto answer = ui.Confirm("%s", {i18n::T(question, values)});
  if (!answer) return errs::Fail(ExitError(answer.error().Text(), 1));
  if (!*answer) {
    ui.Say(i18n::T("Aborted."));
    return false;
  }
  return true;
}

errs::Result<bool> ConfirmUnlessForced(const cliapp::Context& ctx, terminal::UI& ui, std::string_view question,
                                       const text::Value& values, std::string_view force) {
  if (ctx.IsSet(force)) return true;
  return Confirm(ui, question, values);
}

errs::Error Failure(std::string_view failure, const text::Value& values, const errs::Error& err) {
  return ExitError(i18n::T(failure, values) + err.Text(), 2);
}

bool IsNotFound(const errs::Error& err) {
  return err.Is<dv::ObjectNotFoundError>();
}

errs::Error NotFound(std::string_view notFound, const text::Value& values, const errs::Error& err) {
  return ExitError(i18n::T(notFound, values) + err.Text(), 0);
}

errs::Error FailureOrNotFound(std::string_view failure, std::string_view notFound, const text::Value& values,
                              const errs::Error& err) {
  return IsNotFound(err) ? NotFound(notFound, values, err) : Failure(failure, values, err);
}

void Succeed(terminal::UI& ui, std::string_view success, const text::Value& values) {
  ui.Ok();
  ui.Say(i18n::T(success, values));
}

text::Value IDValues(std::string_view name, std::int64_t id) { return text::Map{{std::string(name), id}}; }

// One of the three was refused: the rows are whole in none, so all go.
void ListedRows::drop() {
  cells_.Drop();
  cellEnds_.Drop();
  ranks_.Drop();
}

void ListedRows::Print(terminal::UI& ui, std::vector<std::string> headers) {
  if (!cells_.Kept() || !cellEnds_.Kept() || !ranks_.Kept()) return drop();
  // The rows' positions are sorted, not their ranks, which are many times their size.
  std::vector<std::size_t> order(ranks_.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  utils::MergeSort(order, [this](std::size_t a, std::size_t b) { return ranks_[a] < ranks_[b]; });
  (void)std::move(ranks_).Take();  // no longer needed: its storage goes
  auto table = ui.Table(std::move(headers));
  const std::size_t width = columns_.size();
  std::vector<std::string> row(width);
  for (const std::size_t position : order) {
    for (std::size_t i = 0; i < width; ++i) {
      const std::size_t k = position * width + i;
      const std::size_t begin = k == 0 ? 0 : cellEnds_[k - 1];
      row[i].assign(cells_.Text(), begin, cellEnds_[k] - begin);
    }
    table->Add(row);
  }
  table->Print();
}

std::string TagNames(const datatypes::List<managers::ListedTagReference>& refs) {
  if (!refs) return "";
  std::vector<std::string> names;
  for (const auto& ref : *refs) {
    if (ref.member && ref.member->member) names.push_back(*ref.member->member);
  }
  return utils::StringSliceToString(names);
}

}  // namespace dravine::frame
