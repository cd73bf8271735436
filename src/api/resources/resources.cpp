// Conversions of the services' entities into the shared models.
#include <charconv>

#include "api/resources/account_resources.hpp"
#include "api/resources/cf_resources.hpp"
#include "i18n/i18n.hpp"
#include "net/url/url.hpp"

namespace api_resources {

// Flattens decoded metadata and entity pairs into the shared models, and builds role paths for
// Cloud Foundry requests. The conversions are const and return new values, so the decoded resource
// stays as it was. Where the entity already is a model, it is copied and its GUID replaced;
// elsewhere the model is filled by designated initializers, which must follow the model's member
// order. NumberToInt serves the quota conversions, and RolePath is the only function here that can
// report an error.
std::int64_t NumberToInt(std::string_view number, std::int64_t fallback) {
  if (number.empty()) return fallback;
  std::int64_t value = 0;
  // from_chars reads base 10 with an optional minus, accepts no leading space or plus sign, and
  // ignores the locale.
  auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  // The end check rejects text read only in part: "1.5" stops at the point with value 1 and "1e3"
  // stops at the e, so both give the fallback. "9223372036854775808" is one above the int64
  // maximum and fails through ec.
  if (ec != std::errc() || end != number.data() + number.size()) return fallback;
  return value;
}

// The caller must pass the table that fits the collection, since one role has different words:
// "SpaceDeveloper" gives "developers" from kSpaceRoleWords but "spaces" from kUserSpaceRoleWords.
errs::Result<std::string> RolePath(std::string_view collection, std::string_view guid, std::string_view role,
                                   std::span<const RoleWord> table) {
  for (const auto& row : table) {
    if (row.Role != role) continue;
    // Done only after the role has matched, so an unknown role is reported even if the GUID would
    // fail as well.
    auto segment = net::url::PathSegment(guid);
    if (!segment) return errs::Fail(segment.error());
    return std::string(collection) + "/" + *segment + "/" + std::string(row.Word);
  }
  // Reached when no row matches, which includes an empty table.
  return errs::Fail(i18n::T("Unrecognized role: \"{{.Role}}\".", text::Map{{"Role", std::string(role)}}));
}

models::App AppResource::ToFields() const {
  models::App app = Entity;
  // Replaces whatever GUID the entity held, because the resource's identity is in its metadata.
  app.GUID = Metadata.GUID;
  return app;
}

// Either value alone makes the domain not shared: an empty owner with a shared-organisations URL
// gives Shared false. The URL serves only this test and is not copied.
models::DomainFields DomainResource::ToFields() const {
  return models::DomainFields{
      .Guid = Metadata.GUID,
      .Name = Entity.Name,
      .OwningOrganizationGuid = Entity.OwningOrganizationGUID,
      .RouterGroupGuid = Entity.RouterGroupGUID,
      .RouterGroupType = Entity.RouterGroupType,
      .Shared = Entity.OwningOrganizationGUID.empty() && Entity.SharedOrganizationsURL.empty(),
  };
}

// A limit text of "10" gives 10 and "0" gives 0, while empty text gives -1. The model can't tell a
// -1 sent by the service from the fallback. The int64 limits are copied as decoded.
models::QuotaFields QuotaResource::ToFields() const {
  return models::QuotaFields{.Guid = Metadata.GUID,
                             .Name = Entity.Name,
                             .NonBasicServicesAllowed = Entity.NonBasicServicesAllowed,
                             .ServicesLimit = Entity.ServicesLimit,
                             .RoutesLimit = Entity.RoutesLimit,
                             .MemoryLimitInMB = Entity.MemoryLimit,
                             .InstanceMemoryLimitInMB = Entity.InstanceMemoryLimit,
                             .TrialDBAllowed = Entity.TrialDBAllowed,
                             .AppInstanceLimit = NumberToInt(Entity.AppInstanceLimit.Text, -1),
                             .PrivateDomainsLimit = NumberToInt(Entity.PrivateDomainsLimit.Text, -1),
                             .AppTaskLimit = NumberToInt(Entity.AppTaskLimit.Text, -1)};
}

models::SpaceFields SpaceResource::ToFields() const {
  models::SpaceFields space = Entity;
  space.GUID = Metadata.GUID;
  return space;
}

models::SpaceQuotaFields SpaceQuotaResource::ToFields() const {
  return models::SpaceQuotaFields{.GUID = Metadata.GUID,
                                  .Name = Entity.Name,
                                  .MemoryLimitInMB = Entity.MemoryLimit,
                                  .InstanceMemoryLimitInMB = Entity.InstanceMemoryLimit,
                                  .RoutesLimit = Entity.RoutesLimit,
                                  .ServicesLimit = Entity.ServicesLimit,
                                  .NonBasicServicesAllowed = Entity.NonBasicServicesAllowed,
                                  .AppInstanceLimit = NumberToInt(Entity.AppInstanceLimit.Text, -1),
                                  .OrgGUID = Entity.OrgGUID};
}

// QuotaGUID comes from the entity's own member, not from the nested QuotaDefinition, so it stays
// empty when only the nested record was filled.
models::OrganizationFields OrgResource::ToFields() const {
  return models::OrganizationFields{.Guid = Metadata.GUID,
                                    .Name = Entity.Name,
                                    .BillingEnabled = Entity.BillingEnabled,
                                    .Status = Entity.Status,
                                    .QuotaGUID = Entity.QuotaGUID,
                                    .Region = Entity.Region};
}

models::SecurityGroup SecurityGroupResource::ToModel(std::string_view lifecycle) const {
  models::SecurityGroup group{.GUID = Metadata.GUID, .Name = Entity.Name, .SecurityGroupRules = Entity.Rules};
  // Works on the model's copies, so Entity.Rules keeps its values; a name or lifecycle that a rule
  // already had is overwritten.
  for (auto& rule : group.SecurityGroupRules) {
    rule.Name = Entity.Name;
    rule.Lifecycle = lifecycle;
  }
  return group;
}

models::ServiceInstance ServiceInstanceResource::ToModel() const {
  models::ServiceInstance instance = Entity;
  instance.GUID = Metadata.GUID;
  return instance;
}

models::UserFields UserResource::ToFields() const {
  return models::UserFields{.Guid = Metadata.GUID,
                            .Name = Entity.Name,
                            .Username = Entity.Username,
                            .IsAdmin = Entity.Admin,
                            .IsActive = Entity.Active};
}

models::Account V1AccountResource::ToModel() const {
  return models::Account{.Guid = Metadata.GUID.Text,
                         .Name = Entity.Name,
                         .State = Entity.State,
                         .OwnerUserId = Entity.PrimaryOwner.Vivuzader,
                         .CountryCode = Entity.CountryCode,
                         .Origin = Metadata.Origin,
                         .LinkedAccounts = Metadata.LinkedAccounts};
}

models::AccountUser V1AccountUserResource::ToModel() const {
  std::string uaaGuid;
  for (const auto& linkage : Metadata.Linkages) {
    auto origin = linkage.find("origin");
    if (origin != linkage.end() && origin->second == "UAA") {
      auto id = linkage.find("id");
      if (id != linkage.end()) uaaGuid = id->second;
      // The first "UAA" linkage ends the search even when it has no id: with a second "UAA"
      // linkage whose id is "7", uaaGuid still stays empty.
      break;
    }
  }
  // Id is the metadata GUID, while UserId is the e-mail and TalvaneUniqueId the identity's ID.
  // These sources are all strings, so a mix-up would still compile. InvitedOn is empty because
  // neither decoded record has such a member.
  return models::AccountUser{.UserId = Entity.Email,
                             .FirstName = Entity.FirstName,
                             .LastName = Entity.LastName,
                             .State = Entity.State,
                             .TalvaneUniqueId = Metadata.Identity.ID,
                             .Email = Entity.Email,
                             .Phonenumber = Entity.Phonenumber,
                             .Id = Metadata.GUID,
                             .UaaGuid = uaaGuid,
                             .AccountId = Entity.AccountId,
                             .Role = Entity.Role,
                             .InvitedOn = "",
                             .Photo = Entity.Photo};
}

models::V2Account V2AccountResource::ToModel() const {
  return models::V2Account{.Guid = Metadata.GUID,
                           .Name = Entity.Name,
                           .Type = Entity.Type,
                           .State = Entity.State,
                           .OwnerUserId = Entity.OwnerUserId,
                           .CountryCode = Entity.CountryCode,
                           .Organizations = Entity.Organizations};
}

// Members are copied as decoded, empty ones included, so a resource without a secret still
// converts.
models::APIKey APIKeyResource::ToModel() const {
  return models::APIKey{.UUID = Metadata.UUID,
                        .Version = Metadata.Version,
                        .Crn = Metadata.Crn,
                        .CreatedAt = Metadata.CreatedAt,
                        .ModifiedAt = Metadata.ModifiedAt,
                        .Name = Entity.Name,
                        .Description = Entity.Description,
                        .Format = Entity.Format,
                        .BoundTo = Entity.BoundTo,
                        .APIKey = Entity.APIKey,
                        .APIKeyId = Entity.APIKeyId,
                        .APIKeySecret = Entity.APIKeySecret,
                        .Locked = Metadata.Locked};
}

// No member is checked, so an empty resource gives an empty model; a caller that needs a real
// record has to test UUID itself.
models::ServiceID ServiceIDResource::ToModel() const {
  return models::ServiceID{.UUID = Metadata.UUID,
                           .IAMID = Metadata.IAMID,
                           .CRN = Metadata.Crn,
                           .Version = Metadata.Version,
                           .BoundTo = Entity.BoundTo,
                           .Name = Entity.Name,
                           .Description = Entity.Description,
                           .CreatedAt = Metadata.CreatedAt,
                           .ModifiedAt = Metadata.ModifiedAt,
                           .Locked = Metadata.Locked};
}

}  // namespace api_resources
