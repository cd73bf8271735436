// The `dv image` commands: one record per command, made afresh for each run by the command's slot.
#pragma once

#include <cstdint>
#include <memory>

#include "cliapp/context.hpp"
#include "common/errs/errs.hpp"
#include "plugins/dravine/managers/image.hpp"
#include "terminal/ui.hpp"

namespace dravine::image {

#define TC_DV_IMAGE_COMMAND(Name)                           \
  struct Name {                                             \
    std::shared_ptr<terminal::UI> UI;                       \
    std::shared_ptr<managers::ImageManager> ImageManager;   \
    errs::Result<> Run(cliapp::Context& ctx) const;         \
  };

TC_DV_IMAGE_COMMAND(ListCommand)
TC_DV_IMAGE_COMMAND(DetailCommand)
TC_DV_IMAGE_COMMAND(EditCommand)
TC_DV_IMAGE_COMMAND(DeleteCommand)
/// Bound under the export and import keys, which no command line reaches: they say "not implemented".
TC_DV_IMAGE_COMMAND(ExportCommand)
TC_DV_IMAGE_COMMAND(ImportCommand)
#undef TC_DV_IMAGE_COMMAND

/// One positional argument, an image id; else the exit error of the frame (code 1).
errs::Result<std::int64_t> ImageIDArg(const cliapp::Context& ctx);

}  // namespace dravine::image
