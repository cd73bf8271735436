// Mask normalisation of the handles' Mask setter and the error of a handle without a session.
#include "infra/services/handle.hpp"

namespace services {

std::string NormalizeMask(std::string_view mask) {
  if (mask.starts_with("mask[")) return std::string(mask);
  if (mask.find_first_of("[,") != std::string_view::npos) return "mask[" + std::string(mask) + "]";
  return std::string(mask);
}

errs::Error NoSessionError(std::string_view service, std::string_view method) {
  return errs::New("Incorrect usage: " + std::string(service) + "." + std::string(method) +
                   " was called on a service handle without a session");
}

}  // namespace services
