// The fetch baseline of bench/dv_list: the manager's listing in this process over the fake, the same
// requests and decoding that `dv vs list` and `dv hardware list` make, without sorting or printing.
//   dv_list_fetch vs <endpoint>         ListInstances with no filter
//   dv_list_fetch hardware <endpoint>   ListHardware with no filter
#include <iostream>
#include <memory>
#include <string>

#include "infra/session/session.hpp"
#include "net/http/transport.hpp"
#include "plugins/dravine/managers/hardware.hpp"
#include "plugins/dravine/managers/virtualserver.hpp"

int main(int argc, char** argv) {
  const std::string kind = argc == 3 ? argv[1] : "";
  if (kind != "vs" && kind != "hardware") {
    std::cerr << "usage: dv_list_fetch vs|hardware <endpoint>\n";
    return 64;
  }
  auto sess = std::make_shared<session::Session>();
  sess->Endpoint = argv[2];
  sess->UserName = "bench";
  sess->APIKey = "key";
  sess->HTTPClient = std::make_shared<net::http::Client>(std::make_shared<net::http::Transport>());
  std::size_t count = 0;
  if (kind == "vs") {
    auto servers = managers::NewVirtualServerManager(sess)->ListInstances({});
    if (!servers) {
      std::cerr << servers.error().Text() << "\n";
      return 1;
    }
    count = servers->size();
  } else {
    auto servers = managers::NewHardwareServerManager(sess)->ListHardware({});
    if (!servers) {
      std::cerr << servers.error().Text() << "\n";
      return 1;
    }
    count = servers->size();
  }
  std::cout << count << "\n";
  return 0;
}
