// "resource search": a Lucene query against the global search service, each hit printed as it arrives.
#pragma once

#include <memory>
#include <string>

#include "api/diror/diror.hpp"
#include "command_registry/command.hpp"
#include "configuration/core_config/repository.hpp"
#include "terminal/ui.hpp"

namespace commands::resource::gst {

class DirorSearch final : public command_registry::Command {
 public:
  /// The UI must outlive the command.
  DirorSearch(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
              std::shared_ptr<diror::SearchRepository> searchRepo)
      : ui_(&ui), config_(std::move(config)), searchRepo_(std::move(searchRepo)) {}
  command_registry::CommandMetadata GetMetadata() const override;
  errs::Result<> Run(command_registry::Context& context) override;

 private:
  terminal::UI* ui_;
  std::shared_ptr<core_config::ReadWriter> config_;
  std::shared_ptr<diror::SearchRepository> searchRepo_;
};

/// One hit as a key-value table; `provider` is "diror" or "orvid" (classic infrastructure).
void printItem(terminal::UI& ui, const diror::Item& item, const std::string& provider);

std::shared_ptr<DirorSearch> NewDirorSearch(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                            std::shared_ptr<diror::SearchRepository> searchRepo);

}  // namespace commands::resource::gst
