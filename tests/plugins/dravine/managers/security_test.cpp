// Tests of the security manager against a fake API on 127.0.0.1: one table of its calls, the
// certificate status choice and label look-ups.
#include "plugins/dravine/managers/security.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "fake_api.hpp"

namespace managers {
namespace {

using nlohmann::json;
using test_support::Reply;
using testing::ExpectCallsSent;
using testing::FakeAPI;

TEST(SecurityManager, WhatEachCallSends) {
  FakeAPI api;
  auto manager = NewSecurityManager(api.Rest());
  datatypes::Security_Certificate cert;
  cert.id = 6;
  cert.certificate = "PEM";
  cert.privateKey = "KEY";
  const std::string key = "Security_Ssh_Key", crt = "Security_Certificate", certMask = "mask[id,commonName,validityDays,notes]";
  struct Case {
    std::string name;
    std::function<bool()> call;
    std::string verb, path, mask;
    json filter, parameters;
    std::string reply = "{}";
  };
  const Case cases[] = {
      {"add cert", [&] { return manager->AddCertificate(cert).has_value(); }, "POST", FakeAPI::Path(crt, "createObject"), "",
       nullptr, json{{{"id", 6}, {"certificate", "PEM"}, {"privateKey", "KEY"}}}},
      {"add key", [&] { return manager->AddSSHKey("ssh-rsa A", "me", "").has_value(); }, "POST",
       FakeAPI::Path(key, "createObject"), "", nullptr, json{{{"key", "ssh-rsa A"}, {"label", "me"}, {"notes", ""}}}},
      {"delete key", [&] { return manager->DeleteSSHKey(4).has_value(); }, "DELETE", FakeAPI::Path(key, "deleteObject", 4), "",
       nullptr, nullptr, "true"},
      {"edit cert", [&] { return manager->EditCertificate(cert).has_value(); }, "PUT", FakeAPI::Path(crt, "editObject", 6), "",
       nullptr, json{{{"id", 6}, {"certificate", "PEM"}, {"privateKey", "KEY"}}}, "true"},
      {"edit key, nothing", [&] { return manager->EditSSHKey(4, "", "").has_value(); }, "PUT",
       FakeAPI::Path(key, "editObject", 4), "", nullptr, json{json::object()}, "true"},
      {"edit key", [&] { return manager->EditSSHKey(4, "", "n").has_value(); }, "PUT", FakeAPI::Path(key, "editObject", 4), "",
       nullptr, json{{{"notes", "n"}}}, "true"},
      {"get cert", [&] { return manager->GetCertificate(6).has_value(); }, "GET", FakeAPI::Path(crt, "getObject", 6), "",
       nullptr, nullptr},
      {"get key", [&] { return manager->GetSSHKey(4).has_value(); }, "GET", FakeAPI::Path(key, "getObject", 4), "", nullptr,
       nullptr},
      {"certs", [&] { return manager->ListCertificates("").has_value(); }, "GET",
       FakeAPI::Path("Account", "getSecurityCertificates"), certMask, nullptr, nullptr, "[]"},
      {"all certs", [&] { return manager->ListCertificates("all").has_value(); }, "GET",
       FakeAPI::Path("Account", "getSecurityCertificates"), certMask, nullptr, nullptr, "[]"},
      {"valid", [&] { return manager->ListCertificates("valid").has_value(); }, "GET",
       FakeAPI::Path("Account", "getValidSecurityCertificates"), certMask, nullptr, nullptr, "[]"},
      {"expired", [&] { return manager->ListCertificates("expired").has_value(); }, "GET",
       FakeAPI::Path("Account", "getExpiredSecurityCertificates"), certMask, nullptr, nullptr, "[]"},
      {"keys", [&] { return manager->ListSSHKeys("").has_value(); }, "GET", FakeAPI::Path("Account", "getSshKeys"), "",
       nullptr, nullptr, "[]"},
      {"keys of a label", [&] { return manager->ListSSHKeys("me").has_value(); }, "GET",
       FakeAPI::Path("Account", "getSshKeys"), "", json{{"sshKeys", {{"label", {{"operation", "me"}}}}}}, nullptr, "[]"},
      {"remove cert", [&] { return manager->RemoveCertificate(6).has_value(); }, "DELETE",
       FakeAPI::Path(crt, "deleteObject", 6), "", nullptr, nullptr, "true"},
  };
  ASSERT_NO_FATAL_FAILURE(ExpectCallsSent(api, cases));
  const std::size_t before = api.Count();
  for (const char* status : {"ALL", "Valid", "old"}) {
    auto refused = manager->ListCertificates(status);
    ASSERT_FALSE(refused.has_value()) << status;
    EXPECT_EQ(refused.error().Text(), "Invalid method.");
  }
  EXPECT_EQ(api.Count(), before);
}

TEST(SecurityManager, KeyIdsFromALabel) {
  FakeAPI api;
  auto manager = NewSecurityManager(api.Rest());
  api.Server.Route("GET", FakeAPI::Path("Account", "getSshKeys"), Reply{200, {}, R"([{"id":8,"label":"me"},{"id":3,"label":"me"}])"});
  auto ids = manager->GetSSHKeyIDsFromLabel("me");
  ASSERT_TRUE(ids.has_value());
  EXPECT_EQ(*ids, (std::vector<std::int64_t>{8, 3}));
  api.Server.Route("GET", FakeAPI::Path("Account", "getSshKeys"), Reply{500, {}, R"({"error":"x","code":"Dravine_Exception_Public"})"});
  auto failed = manager->GetSSHKeyIDsFromLabel("me");
  ASSERT_FALSE(failed.has_value());
  EXPECT_NE(failed.error().Text().find("Dravine_Exception_Public"), std::string::npos);
}

}  // namespace
}  // namespace managers
