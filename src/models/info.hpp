// Information documents of the platform (Cloud Foundry, ZIDO, client releases) and boilerplate templates.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "common/jsonrec/fields.hpp"

namespace models {

/// The Cloud Foundry information document.
struct CCInfo {
  std::string Name;
  std::string Description;
  std::string Build;
  std::string Support;
  std::int64_t Version = 0;
  std::string APIVersion;
  std::string AuthorizationEndpoint;
  std::string UAAEndpoint;
  std::string SSHEndpoint;
  std::string SSHHostKeyFingerprint;
  std::string SSHOauthClient;
  std::string RoutingEndpoint;
  std::string LoggregatorEndpoint;
  std::string DopplerEndpoint;
  std::string MinCLIVersion;
  std::string MinRecommendedCLIVersion;

  static constexpr auto JSONFields() {
    using C = CCInfo;
    return jsonrec::Fields{jsonrec::Field{"name", &C::Name},
                           jsonrec::Field{"description", &C::Description},
                           jsonrec::Field{"build", &C::Build},
                           jsonrec::Field{"support", &C::Support},
                           jsonrec::Field{"version", &C::Version},
                           jsonrec::Field{"api_version", &C::APIVersion},
                           jsonrec::Field{"authorization_endpoint", &C::AuthorizationEndpoint},
                           jsonrec::Field{"token_endpoint", &C::UAAEndpoint},
                           jsonrec::Field{"app_ssh_endpoint", &C::SSHEndpoint},
                           jsonrec::Field{"app_ssh_host_key_fingerprint", &C::SSHHostKeyFingerprint},
                           jsonrec::Field{"app_ssh_oauth_client", &C::SSHOauthClient},
                           jsonrec::Field{"routing_endpoint", &C::RoutingEndpoint},
                           jsonrec::Field{"logging_endpoint", &C::LoggregatorEndpoint},
                           jsonrec::Field{"doppler_logging_endpoint", &C::DopplerEndpoint},
                           jsonrec::Field{"min_cli_version", &C::MinCLIVersion},
                           jsonrec::Field{"min_recommended_cli_version", &C::MinRecommendedCLIVersion}};
  }
};

struct ZIDOInfo {
  std::string Region;
  std::string ConsoleEndpoint;
  std::string IAMEndpoint;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"region", &ZIDOInfo::Region},
                           jsonrec::Field{"console_endpoint", &ZIDOInfo::ConsoleEndpoint},
                           jsonrec::Field{"iam_endpoint", &ZIDOInfo::IAMEndpoint}};
  }
};

/// The client's own releases.
struct CLIInfo {
  std::string DownloadPage;
  std::string MinVersion;
  std::string MinRecommendedVersion;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"DownloadPage", &CLIInfo::DownloadPage},
                           jsonrec::Field{"MinVersion", &CLIInfo::MinVersion},
                           jsonrec::Field{"MinRecommendedVersion", &CLIInfo::MinRecommendedVersion}};
  }
};

struct TemplateMetadata {
  std::string TermsUrl;
  std::string BssRuntimeName;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"termsUrl", &TemplateMetadata::TermsUrl},
                           jsonrec::Field{"bssRuntimeName", &TemplateMetadata::BssRuntimeName}};
  }
};

struct TemplateServiceSummary {
  std::string Name;
  std::string Plan;
  bool SingleInstancePerSpace = false;

  static constexpr auto JSONFields() {
    using S = TemplateServiceSummary;
    return jsonrec::Fields{jsonrec::Field{"Name", &S::Name}, jsonrec::Field{"Plan", &S::Plan},
                           jsonrec::Field{"SingleInstancePerSpace", &S::SingleInstancePerSpace}};
  }
};

/// A boilerplate template of the console.
struct Template {
  std::string Id;
  std::string Name;
  std::string Description;
  std::string Version;
  std::int64_t DefaultMemoryInMB = 0;
  std::vector<std::string> Categories;
  std::vector<TemplateServiceSummary> Services;
  std::string DocURL;
  std::string Type;
  std::vector<std::string> SystemTags;
  std::string RuntimeTemplateId;
  std::string RuntimeId;
  TemplateMetadata Metadata;

  static constexpr auto JSONFields() {
    using T = Template;
    return jsonrec::Fields{jsonrec::Field{"Id", &T::Id},
                           jsonrec::Field{"Name", &T::Name},
                           jsonrec::Field{"Description", &T::Description},
                           jsonrec::Field{"Version", &T::Version},
                           jsonrec::Field{"defaultMemory", &T::DefaultMemoryInMB},
                           jsonrec::Field{"Categories", &T::Categories},
                           jsonrec::Field{"Services", &T::Services},
                           jsonrec::Field{"DocURL", &T::DocURL},
                           jsonrec::Field{"Type", &T::Type},
                           jsonrec::Field{"system_tags", &T::SystemTags},
                           jsonrec::Field{"runtime_template_id", &T::RuntimeTemplateId},
                           jsonrec::Field{"runtime_id", &T::RuntimeId},
                           jsonrec::Field{"Metadata", &T::Metadata}};
  }
};

}  // namespace models
