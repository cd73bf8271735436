// The proxy variables' values parsed once by the URL parser: the forms taken, and the refusals, which name
// the variable and never show the value.
#include "net/http/proxy.hpp"

#include <gtest/gtest.h>

#include <string>

namespace net::http {
namespace {

TEST(ParseProxy, EachFormIsTakenAsItsParsedURLOrRefusedWithoutItsText) {
  struct Case {
    std::string value;
    std::string want;  // "scheme host port user password" as parsed, or the refusal's reason
  } cases[] = {
      // Taken.
      {"127.0.0.1:3128", "http 127.0.0.1 3128 - -"},
      {"proxy.example:3128", "http proxy.example 3128 - -"},
      {"proxy.example:3128/", "http proxy.example 3128 - -"},
      {"proxy.example", "http proxy.example 80 - -"},
      {"proxy.example.:8080", "http proxy.example. 8080 - -"},
      {"http://proxy.example", "http proxy.example 80 - -"},
      {"HTTP://proxy.example:81", "http proxy.example 81 - -"},
      {"HTTPS://proxy.example", "https proxy.example 443 - -"},
      {"socks5://proxy.example", "socks5 proxy.example 1080 - -"},
      {"SOCKS5H://u:secretpw@proxy.example:1081", "socks5h proxy.example 1081 u secretpw"},
      {"Socks4a://proxy.example", "socks4a proxy.example 1080 - -"},
      {"socks4://proxy.example:1081", "socks4 proxy.example 1081 - -"},
      {"socks://proxy.example", "socks proxy.example 1080 - -"},
      {"http://[::1]:3128", "http ::1 3128 - -"},
      {"http://[fe80::1%25eth0]:3128", "http fe80::1%eth0 3128 - -"},
      {"http://u:s%40c%3Aret@proxy.example:3128", "http proxy.example 3128 u s@c:ret"},
      {"http://u:p@ss@proxy.example:3128", "http proxy.example 3128 u p@ss"},
      {"http://u%3Aser@proxy.example", "http proxy.example 80 u:ser -"},
      {"user@proxy.example:3128", "http proxy.example 3128 user -"},
      {"http://proxy.example:065535", "http proxy.example 65535 - -"},
      // A scheme without "//": its user information would go to an http proxy named after the scheme.
      {"https:u:secretpw@127.0.0.1:3128", "a scheme must be followed by \"//\""},
      {"HTTPS:u:secretpw@127.0.0.1:3128", "a scheme must be followed by \"//\""},
      {"socks5:u:secretpw@127.0.0.1:1080", "a scheme must be followed by \"//\""},
      {"http:u:secretpw@127.0.0.1:3128", "a scheme must be followed by \"//\""},
      {"u:secretpw@127.0.0.1:3128", "a scheme must be followed by \"//\""},
      {"https:proxy.example", "a scheme must be followed by \"//\""},
      {"https:/proxy.example", "a scheme must be followed by \"//\""},
      {"proxy:3128x", "a scheme must be followed by \"//\""},
      // A scheme the transport does not speak: never taken for an http proxy.
      {"ftp://u:secretpw@127.0.0.1:3128", "Unsupported proxy scheme"},
      {"FTP://127.0.0.1:3128", "Unsupported proxy scheme"},
      {"gopher://127.0.0.1:70", "Unsupported proxy scheme"},
      {"file://127.0.0.1:3128", "Unsupported proxy scheme"},
      {"socks6://127.0.0.1:1080", "Unsupported proxy scheme"},
      {"sockets://127.0.0.1:1080", "Unsupported proxy scheme"},
      {"httpx://127.0.0.1:3128", "Unsupported proxy scheme"},
      {"ntlm://127.0.0.1:3128", "Unsupported proxy scheme"},
      {"ftp:u:secretpw@127.0.0.1:3128", "a scheme must be followed by \"//\""},
      // Blanks and controls at either end.
      {" http://u:secretpw@127.0.0.1:9", "blanks or control characters at its start or end"},
      {"http://u:secretpw@127.0.0.1:9 ", "blanks or control characters at its start or end"},
      {"\thttp://u:secretpw@127.0.0.1:9", "blanks or control characters at its start or end"},
      {"http://u:secretpw@127.0.0.1:9\t", "blanks or control characters at its start or end"},
      {"http://u:secretpw@127.0.0.1:9\n", "blanks or control characters at its start or end"},
      // What does not parse or names no host or a port out of range.
      {"http://u:secretpw@[::1:3128", "it does not parse as a URL"},
      {"http://u:secretpw@127.0.0.1:3128]", "it does not parse as a URL"},
      {"http://u:secret pw@127.0.0.1 x:3128", "it does not parse as a URL"},
      {"http://u:secretpw@proxy.example:3x", "it does not parse as a URL"},
      {"http://u:secretpw@127.0.0.1:3128:3128", "it does not parse as a URL"},
      {"http://u:secretpw@proxy:example:3128", "it does not parse as a URL"},
      {"127.0.0.1:3128:3128", "it does not parse as a URL"},
      {"http://u:secretpw@:3128", "it names no host"},
      {"http:///proxy", "it names no host"},
      {"http://u:secretpw@127.0.0.1:0", "its port is out of range"},
      {"http://u:secretpw@127.0.0.1:65536", "its port is out of range"},
      {"http://u:secretpw@127.0.0.1:99999999999999999999", "its port is out of range"},
      {"127.0.0.1:70000", "its port is out of range"},
  };
  for (const auto& c : cases) {
    auto parsed = ParseProxy("HTTPS_PROXY", c.value);
    if (!parsed) {
      const std::string text = parsed.error().Text();
      EXPECT_EQ(text, "invalid proxy URL in HTTPS_PROXY: " + c.want) << c.value;
      EXPECT_EQ(text.find("secret"), std::string::npos) << text;
      continue;
    }
    const auto password = parsed->User ? parsed->User->Password() : std::pair<std::string, bool>{};
    const std::string got = parsed->Scheme + " " + parsed->Host + " " + std::to_string(parsed->Port) + " " +
                            (parsed->User ? parsed->User->Username() : "-") + " " + (password.second ? password.first : "-");
    EXPECT_EQ(got, c.want) << c.value;
  }
}

TEST(ParseProxy, TheAddressHandedOnCarriesNoUserInformation) {
  EXPECT_EQ(ParseProxy("HTTP_PROXY", "HTTP://u:pw@proxy.example")->Address(), "http://proxy.example:80");
  EXPECT_EQ(ParseProxy("HTTP_PROXY", "socks5://u:pw@[::1]:1080")->Address(), "socks5://[::1]:1080");
  EXPECT_EQ(ParseProxy("HTTP_PROXY", "127.0.0.1:3128")->Address(), "http://127.0.0.1:3128");
}

}  // namespace
}  // namespace net::http
