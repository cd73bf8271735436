// What a run registers for the end-signal watch to remove, the same on every system: an entry of the
// registry below the watch (file_helpers::EndRemoval), registered once the watch runs.
#include "common/process/end_signals.hpp"

#include "common/process/end_watch.hpp"

namespace process {

RemovedOnEnd::RemovedOnEnd(RemovedOnEnd&& other) noexcept = default;

RemovedOnEnd& RemovedOnEnd::operator=(RemovedOnEnd&& other) noexcept = default;

RemovedOnEnd::~RemovedOnEnd() = default;

RemovedOnEnd RemovedOnEnd::Made(const std::function<std::string()>& make) {
  // Watched before anything is made, so that no signal ends the process by its default action meanwhile.
  detail::StartEndWatch();
  return RemovedOnEnd(file_helpers::EndRemoval::Made(make));
}

void WatchEndSignalsFromFirstSave() { file_helpers::OnFirstSave(&detail::StartEndWatch); }

bool RemovedOnEnd::KeepWith(const std::function<void()>& keep) { return entry_.KeepWith(keep); }

}  // namespace process
