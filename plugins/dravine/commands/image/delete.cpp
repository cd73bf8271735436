// `dv image delete`: no question; an image that does not exist is reported with success.
#include "plugins/dravine/commands/image/commands.hpp"

#include "plugins/dravine/commands/frame/frame.hpp"

namespace dravine::image {

errs::Result<> DeleteCommand::Run(cliapp::Context& ctx) const {
  auto id = ImageIDArg(ctx);
  if (!id) return errs::Fail(id.error());
  const text::Value values = frame::IDValues("ImageID", *id);
  if (auto deleted = ImageManager->DeleteImage(*id); !deleted) {
    return errs::Fail(frame::FailureOrNotFound("Failed to delete image: {{.ImageID}}.\n",
                                               "Unable to find image with ID {{.ImageID}}.\n", values,
                                               deleted.error()));
  }
  frame::Succeed(*UI, "Image {{.ImageID}} was deleted.", values);
  return {};
}

}  // namespace dravine::image
