// Operations of the resource-controller and catalog records: kind-specific metadata, alias scope.
#include "models/resource/json.hpp"

namespace models::resource {
namespace {

template <class R>
ServiceMetadata decodeAs(const jsonrec::RawMessage& raw) {
  R record;
  if (!jsonrec::Unmarshal(raw.Bytes, record)) return {};
  return record;
}

}  // namespace

ServiceMetadata Service::GetMetadata() const {
  if (Metadata.empty()) return {};
  if (Kind == "iaas" || Kind == "service") return decodeAs<ServiceResourceMetadata>(Metadata);
  if (Kind == "runtime") return decodeAs<RuntimeResourceMetadata>(Metadata);
  if (Kind == "template") return decodeAs<TemplateResourceMetadata>(Metadata);
  if (Kind == "platform_service") return decodeAs<PlatformServiceResourceMetadata>(Metadata);
  return {};
}

std::string ServiceAlias::ScopeSpaceID() const {
  if (TargetCRN.ResourceType == "cf-space") return TargetCRN.Resource;
  return "";
}

}  // namespace models::resource
