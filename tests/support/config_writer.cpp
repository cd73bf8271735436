// Test helper: opens the configuration repository over a folder and saves accounts that tell their writer.
//   config_writer <config-home> once <n>   one SetAccount, then exit (2 when a save failed)
//   config_writer <config-home> loop <n>   SetAccount with large values until killed; prints "saved"
//                                          after the first save
#include <stdlib.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "configuration/core_config/repository.hpp"

namespace {

sdk::models::Account accountOf(const std::string& tag, size_t filler) {
  return {"guid-" + tag + std::string(filler, 'g'), "name-" + tag + std::string(filler, 'n'),
          "owner-" + tag + std::string(filler, 'o')};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: config_writer <config-home> once|loop <n>\n";
    return 64;
  }
  ::setenv("TALVANECLOUD_CONFIG_HOME", argv[1], 1);
  std::string mode = argv[2];
  std::string writer = argv[3];
  bool failed = false;
  auto config = core_config::NewCoreConfig([&failed](const errs::Error& err) {
    std::cerr << "config_writer: " << err.Text() << "\n";
    failed = true;
  });

  if (mode == "once") {
    config->SetAccount(accountOf(writer + ".", std::stoul(writer) * 97));
    return failed ? 2 : 0;
  }
  for (unsigned long i = 0;; ++i) {
    config->SetAccount(accountOf(writer + "." + std::to_string(i) + ".", 200000 + (i % 7) * 30000));
    if (i == 0) {
      std::cout << "saved" << std::endl;
    }
    if (failed) return 2;
  }
}
