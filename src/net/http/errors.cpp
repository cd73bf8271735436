// Texts of the HTTP error kinds.
#include "net/http/errors.hpp"

namespace net::http {

OpError::OpError(std::string op, std::string net, std::string addr, std::string reason)
    : op_(std::move(op)), net_(std::move(net)), addr_(std::move(addr)), reason_(std::move(reason)) {}

std::string OpError::Error() const {
  std::string out = op_;
  if (!net_.empty()) out += " " + net_;
  if (!addr_.empty()) out += " " + addr_;
  return out + ": " + reason_;
}

}  // namespace net::http
