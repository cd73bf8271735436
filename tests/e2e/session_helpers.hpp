// Helpers of the session end-to-end tests: unsigned access tokens, JSON replies, form bodies and the
// summary table as the client prints it.
#pragma once

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/fake_server.hpp"

namespace session_e2e {

using nlohmann::json;
using test_support::Reply;

inline std::string base64url(const std::string& in) {
  static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  int val = 0, bits = -6;
  for (unsigned char c : in) {
    val = (val << 8) + c;
    bits += 8;
    while (bits >= 0) {
      out.push_back(abc[(val >> bits) & 0x3F]);
      bits -= 6;
    }
  }
  if (bits > -6) out.push_back(abc[((val << 8) >> (bits + 8)) & 0x3F]);
  return out;
}

// An unsigned access token with these claims, valid for an hour unless the claims say otherwise.
inline std::string accessToken(json claims) {
  if (!claims.contains("exp")) {
    claims["exp"] = std::chrono::duration_cast<std::chrono::seconds>(
                        (std::chrono::system_clock::now() + std::chrono::hours(1)).time_since_epoch())
                        .count();
  }
  return base64url(R"({"alg":"none"})") + "." + base64url(claims.dump()) + ".sig";
}

inline Reply jsonReply(const json& body, int status = 200) {
  return Reply{status, {{"Content-Type", "application/json"}}, body.dump()};
}

// Form values of a urlencoded body (no decoding beyond "%XX" and "+").
inline std::map<std::string, std::string> form(const std::string& body) {
  auto decode = [](std::string s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '+') {
        out += ' ';
      } else if (s[i] == '%' && i + 2 < s.size()) {
        out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        out += s[i];
      }
    }
    return out;
  };
  std::map<std::string, std::string> out;
  size_t start = 0;
  while (start <= body.size()) {
    size_t end = body.find('&', start);
    if (end == std::string::npos) end = body.size();
    const std::string pair = body.substr(start, end - start);
    const size_t eq = pair.find('=');
    if (!pair.empty()) out[decode(pair.substr(0, eq))] = eq == std::string::npos ? "" : decode(pair.substr(eq + 1));
    start = end + 1;
  }
  return out;
}

// The summary table as the client prints it: every cell but the last padded to its column, three blanks
// after each cell.
inline std::string table(const std::vector<std::pair<std::string, std::string>>& rows) {
  size_t width = 0;
  for (const auto& r : rows) width = std::max(width, r.first.size());
  auto line = [&](const std::string& a, const std::string& b) {
    return a + std::string(width - a.size(), ' ') + "   " + b + "   \n";
  };
  std::string out = line("", "");
  for (const auto& r : rows) out += line(r.first, r.second);
  return out;
}

}  // namespace session_e2e
