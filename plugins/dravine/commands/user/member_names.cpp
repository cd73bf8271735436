// The JSON member names of the user record, for templates whose keys differ from them in case only.
#include "plugins/dravine/commands/user/user.hpp"

namespace dravine::user {

const std::vector<std::string_view>& UserMemberNames() {
  static const std::vector<std::string_view> names{
      "account", "accountId", "actionCount", "actions", "additionalEmailCount", "additionalEmails",
      "address1", "address2", "aim", "alternatePhone", "apiAuthenticationKeyCount", "apiAuthenticationKeys",
      "authenticationToken", "cdnAccountCount", "cdnAccounts", "childUserCount", "childUsers", "city",
      "closedTicketCount", "closedTickets", "companyName", "country", "createDate", "daylightSavingsTimeFlag",
      "dedicatedHostCount", "dedicatedHosts", "denyAllResourceAccessOnCreateFlag", "displayName", "email",
      "externalBindingCount", "externalBindings", "firstName", "forumPasswordHash", "hardware",
      "hardwareCount", "hardwareNotificationCount", "hardwareNotifications",
      "hasAcknowledgedSupportPolicyFlag", "hasFullDedicatedHostAccessFlag", "hasFullHardwareAccessFlag",
      "hasFullVirtualGuestAccessFlag", "icq", "id", "ipAddressRestriction", "isMasterUserFlag", "lastName",
      "layoutProfileCount", "layoutProfiles", "linkedAccountIntegrationMode", "locale", "localeId",
      "loginAttemptCount", "loginAttempts", "managedByFederationFlag", "managedByOpenIdConnectFlag",
      "mobileDeviceCount", "mobileDevices", "modifyDate", "msn", "nameId", "notificationSubscriberCount",
      "notificationSubscribers", "officePhone", "openIdConnectUserName", "openTicketCount", "openTickets",
      "overrideCount", "overrides", "parent", "parentId", "passwordExpireDate", "permissionCount",
      "permissions", "postalCode", "pptpVpnAllowedFlag", "preferenceCount", "preferences", "roleCount",
      "roles", "salesforceUserLink", "savedId", "secondaryLoginManagementFlag", "secondaryLoginRequiredFlag",
      "secondaryPasswordModifyDate", "secondaryPasswordTimeoutDays", "securityAnswerCount", "securityAnswers",
      "sms", "sslVpnAllowedFlag", "state", "statusDate", "subscriberCount", "subscribers",
      "successfulLoginCount", "successfulLogins", "supportPolicyAcknowledgementRequiredFlag", "surveyCount",
      "surveyRequiredFlag", "surveys", "ticketCount", "tickets", "timezone", "timezoneId",
      "unsuccessfulLoginCount", "unsuccessfulLogins", "userLinkCount", "userLinks", "userStatus",
      "userStatusId", "username", "verificationCode", "virtualGuestCount", "virtualGuests", "vivuzadErLink",
      "vpnManualConfig", "yahoo",
  };
  return names;
}

}  // namespace dravine::user
