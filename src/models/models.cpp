// Operations of the shared models: linked accounts and organisations, role parsing, RDN sequences.
#include <string>

#include "common/text/value.hpp"
#include "i18n/i18n.hpp"
#include "models/account.hpp"
#include "models/cf.hpp"
#include "models/json.hpp"
#include "models/resource_group.hpp"

namespace models {
namespace {

/// Splits at ":" into exactly two pieces.
bool splitPair(std::string_view text, std::string& first, std::string& second) {
  std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || text.find(':', colon + 1) != std::string_view::npos) return false;
  first = text.substr(0, colon);
  second = text.substr(colon + 1);
  return true;
}

template <std::size_t N>
errs::Result<std::string> parseRole(std::string_view role, const std::array<std::string_view, N>& roles) {
  std::string joined;
  for (std::string_view r : roles) {
    if (r == role) return std::string(r);
    if (!joined.empty()) joined += ", ";
    joined += r;
  }
  return errs::Fail(i18n::T("Unrecognized role '{{.Role}}', only '{{.Roles}}' is supported.",
                            text::Map{{"Role", std::string(role)}, {"Roles", joined}}));
}

}  // namespace

AccountSummary Account::LinkedAccount(const AccountOrigin& origin) const {
  for (const auto& linked : LinkedAccounts) {
    if (linked.Origin == origin) return linked;
  }
  return {};
}

OrganizationID ParseOrganizationID(std::string_view text) {
  OrganizationID id;
  if (!splitPair(text, id.Region, id.OrgGUID)) return {};
  return id;
}

std::vector<OrganizationID> ResourceGroup::LinkedOrgIDs() const {
  std::vector<OrganizationID> ids;
  for (const auto& linkage : Linkages) {
    OrganizationID id;
    if (linkage.ResourceOrigin == kResourceOriginOrg && splitPair(linkage.ResourceID, id.Region, id.OrgGUID)) {
      ids.push_back(std::move(id));
    }
  }
  return ids;
}

OrganizationID ResourceGroup::LinkedOrgID(std::string_view region) const {
  for (auto& id : LinkedOrgIDs()) {
    if (id.Region == region) return id;
  }
  return {};
}

errs::Result<OrgRole> ParseOrgRole(std::string_view role) { return parseRole(role, kOrgRoles); }

errs::Result<SpaceRole> ParseSpaceRole(std::string_view role) { return parseRole(role, kSpaceRoles); }

}  // namespace models

void jsonrec::Codec<models::RDNSequence>::Encode(const models::RDNSequence& value, Json& out) { out = value.Value; }

errs::Result<> jsonrec::Codec<models::RDNSequence>::Decode(const Json& in, models::RDNSequence& value) {
  if (in.is_object()) {
    std::string text;
    bool allStrings = true;
    for (auto it = in.begin(); it != in.end(); ++it) {
      if (!it.value().is_string() && !it.value().is_null()) {
        allStrings = false;
        break;
      }
      if (!it.value().is_string()) continue;
      const auto& v = it.value().get_ref<const std::string&>();
      if (v.empty()) continue;
      if (!text.empty()) text += ", ";
      text += it.key() + "=" + v;
    }
    if (allStrings) {
      value.Value = std::move(text);
      return {};
    }
  } else if (in.is_string()) {
    value.Value = in.get_ref<const std::string&>();
    return {};
  }
  return errs::Fail(errs::Make<UnmarshalTypeError>(detail::KindName(in), "string"));
}

errs::Result<> jsonrec::Codec<models::RDNSequence>::DecodeNull(models::RDNSequence& value) {
  value.Value.clear();
  return {};
}
