// A small plug-in executable for the start protocol's tests: prints what its run receives.
#include <iostream>

#include "plugin/start.hpp"

namespace {

class testPlugin : public plugin::Plugin {
 public:
  plugin::PluginMetadata GetMetadata() override {
    // The SDK version is deliberately unlike the real one, so that a test can tell whether the
    // start code replaces it.
    return {.Name = "tester", .Version = {1, 2, 3}, .MinCliVersion = {0, 13, 0}, .SDKVersion = {9, 9, 9}};
  }
  void Run(std::shared_ptr<plugin::PluginContext> context, const std::vector<std::string>& args) override {
    std::cout << "run [";
    // The separator goes before all but the first argument, so an empty last one stays visible:
    // echo, "a b" and "" print as "echo|a b|".
    for (size_t i = 0; i < args.size(); ++i) std::cout << (i ? "|" : "") << args[i];
    std::cout << "]\ndir=" << context->PluginDirectory() << "\nns=" << context->CommandNamespace()
              << "\ncli=" << context->CLIName() << "\n";
  }
};

}  // namespace

int main(int argc, char** argv) {
  testPlugin p;
  if (auto started = plugin::StartWithArgs(p, std::vector<std::string>(argv + 1, argv + argc)); !started) {
    std::cerr << started.error().Text() << "\n";
    return 1;
  }
  return 0;
}
