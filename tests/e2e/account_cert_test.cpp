// End-to-end runs of the domain certificate commands on both cloud types, their hidden copies, and
// `show`.
#include <sys/stat.h>

#include "account_fixture.hpp"

namespace account_e2e {
namespace account_cert_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Builds one certificate as the service would send it. An empty notAfter stays in the JSON as an
// empty text, which lets a test check that the row is left out of the table.
json certificate(const std::string& cn, const std::string& notAfter) {
  return {{"Version", "3"}, {"SerialNumber", "0a"}, {"Subject", {{"CN", cn}}}, {"Issuer", "CN=ca"},
          {"NotBefore", "2026-01-01"}, {"NotAfter", notAfter}, {"SignatureAlgorithm", "SHA256-RSA"}};
}

// Starts each test on the public cloud with an organisation that resolves to org-1 and three small
// PEM files; a test that needs the other console calls legacy first.
class CertE2E : public AccountE2E {
 protected:
  void SetUp() override {
    // The organisation lookup is answered by its query, where %3A is an encoded colon. Both
    // accepted names lead to org-1, the id that the upload and removal paths below contain.
    region_.Route("GET", "/v2/organizations", [](const RecordedRequest& r) {
      if (r.Query.find("name%3Amy-org") != std::string::npos || r.Query.find("name%3Aalpha") != std::string::npos) {
        return JSONReply(Page({OrgResource("org-1", "alpha", "us-south")}));
      }
      // A lookup of another name finds no organisation, so a client that sends the wrong name
      // fails the test.
      return JSONReply(Page({}));
    });
    WriteConfig({.cfTargeted = true});  // the Cloud Foundry document names the organisation
    // The contents are a few bytes each, which keeps the encoded bodies expected by the upload
    // tests short enough to write out.
    std::ofstream(cli_.ConfigHome() / "key.pem") << "KEY";
    std::ofstream(cli_.ConfigHome() / "cert.pem") << "CERTIFICATE";
    std::ofstream(cli_.ConfigHome() / "ca.pem") << "CA";
  }
  // Gives the path in the spelling passed to the client, which the error texts of
  // UploadInputErrors repeat.
  std::string file(const std::string& name) const { return test_support::ClientPath(cli_.ConfigHome() / name); }
  /// A non-public cloud, logged into a targeted Cloud Foundry; `org` false leaves no organisation targeted.
  void legacy(bool org = true) {
    // Replaces the public configuration that SetUp wrote.
    WriteConfig({.cloudType = "dedicated", .cfLoggedIn = true});
    if (org) return;
    // The space goes together with the organisation it belongs to. The document is written after
    // WriteConfig so that this version is the one left on disk.
    json cf = CF();
    cf.erase("OrganizationFields");
    cf.erase("SpaceFields");
    std::ofstream(cli_.ConfigHome() / ".cf" / "config.json") << cf.dump();
  }
};

// Runs one lookup through the visible command and its two copies and expects identical output,
// then checks an unknown domain and the help texts.
TEST_F(CertE2E, ShowOnThePublicCloudAndItsCopies) {
  // The leaf has an empty end date and the intermediate a real one, so one reply covers both the
  // missing and the present "Not After" row.
  platform_.Route("GET", "/conapi/domains/certificate/summary/example.com", [](const RecordedRequest&) {
    return JSONReply({{"cert", certificate("leaf", "")}, {"intermediate", json::array({certificate("mid", "2030-01-01")})}});
  });
  // The subject arrives as an object and is shown as "CN=leaf", while the issuer arrives as text
  // and is shown unchanged. The leaf's table has six rows and the intermediate's seven.
  const std::string expected =
      "Getting certificate info of domain example.com in region us-south...\n"
      "OK\n"
      "\n"
      "Certificate:\n"
      "                            Version:               3\n"
      "                            Serial Number:         0a\n"
      "                            Subject:               CN=leaf\n"
      "                            Issuer:                CN=ca\n"
      "                            Not Before:            2026-01-01\n"
      "                            Signature Algorithm:   SHA256-RSA\n"
      "Intermediate Certificate:\n"
      "                            Version:               3\n"
      "                            Serial Number:         0a\n"
      "                            Subject:               CN=mid\n"
      "                            Issuer:                CN=ca\n"
      "                            Not Before:            2026-01-01\n"
      "                            Not After:             2030-01-01\n"
      "                            Signature Algorithm:   SHA256-RSA\n"
      "\n";
  // The path is taken by value because the domain is appended to it.
  for (std::vector<std::string> path : {std::vector<std::string>{"account", "domain-cert"},
                                        std::vector<std::string>{"security", "cert"},
                                        std::vector<std::string>{"app", "domain-cert"}}) {
    SCOPED_TRACE(path[0]);
    path.push_back("example.com");
    auto r = Run(path);
    ASSERT_EQ(r.exitCode, 0) << r.err << AllRequests();
    EXPECT_EQ(Trimmed(r.out), expected);
  }
  // Three runs must have left exactly three requests, so neither a repeated call nor a skipped one
  // goes unnoticed.
  auto get = Requests(platform_, "GET", "/conapi/domains/certificate/summary/example.com");
  ASSERT_EQ(get.size(), 3u);
  EXPECT_EQ(get[0].Query, "region=us-south");

  // No route is set for other.com, and the client has to turn that into its own message naming the
  // domain.
  auto missing = Run({"account", "domain-cert", "other.com"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.err, "FAILED\nCertificate of domain 'other.com' was not found.\n\n");

  // The copies are hidden.
  EXPECT_THAT(Run({"help"}).out, Not(HasSubstr("security")));
  // Searching for "domain-cert" also catches longer names that start with it, such as
  // domain-cert-add, so one check covers the group's certificate copies.
  EXPECT_THAT(Run({"help", "app"}).out, Not(HasSubstr("domain-cert")));
  // Shows that help does list certificate commands where they are visible, so the two absences
  // above are not just empty output.
  EXPECT_THAT(Run({"help", "account"}).out, HasSubstr("domain-cert-remove"));
}

// An empty text, "." and ".." cannot stand as a path segment: in
// /conapi/domains/certificates/org-1/.. the last part would resolve to the parent and address
// something other than a domain.
TEST_F(CertE2E, DomainsThatNameNoPathSegmentAreRefusedUnsent) {
  for (const char* domain : {"", ".", ".."}) {
    SCOPED_TRACE(domain);
    // The other options are complete and -f skips the question, which leaves the domain as the
    // only reason to fail.
    for (std::vector<std::string> args :
         {std::vector<std::string>{"account", "domain-cert", domain},
          std::vector<std::string>{"account", "domain-cert-remove", domain, "-f", "-o", "alpha"},
          std::vector<std::string>{"account", "domain-cert-add", domain, "-k", file("key.pem"), "-c", file("cert.pem")}}) {
      auto r = Run(args);
      EXPECT_EQ(r.exitCode, 1) << args[1];
      EXPECT_THAT(r.err, HasSubstr("FAILED\nInvalid domain '" + std::string(domain) + "'.")) << args[1];
    }
  }
  // The record covers the nine runs above, so it also rules out a request sent before the domain
  // was checked.
  EXPECT_EQ(Lines(platform_), "");
  // The other console builds its own paths, so the refusal is checked there too. The platform's
  // record must still be empty after it.
  legacy();
  auto r = Run({"account", "domain-cert-remove", "..", "-f"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(Lines(platform_), "");
}

// Uploads once with every optional input and once with the required files alone, to pin down which
// fields depend on the options.
TEST_F(CertE2E, AddOnThePublicCloud) {
  platform_.Route("PUT", "/conapi/domains/certificates/org-1/example.com", Reply{200, {}, "{}"});
  // The same file serves as -t and -i, so both certificate lists in the body hold the same entry.
  auto r = Run({"account", "domain-cert-add", "example.com", "-k", file("key.pem"), "-c", file("cert.pem"), "-p", "pass",
                "-t", file("ca.pem"), "-i", file("ca.pem")});
  ASSERT_EQ(r.exitCode, 0) << r.err << AllRequests();
  EXPECT_EQ(r.out, "Uploading certificate to domain 'example.com'...\nOK\nCertificate was uploaded to domain 'example.com'.\n\n");
  auto put = Requests(platform_, "PUT", "/conapi/domains/certificates/org-1/example.com");
  ASSERT_EQ(put.size(), 1u);
  EXPECT_EQ(put[0].Query, "region=us-south");
  // Both sides are parsed, so key order and spacing do not matter. File contents travel in base64,
  // KEY as S0VZ for instance. The password is expected without trailing padding here, but with it
  // in LegacyConsoleOnOtherClouds.
  EXPECT_EQ(json::parse(put[0].Body), json::parse(R"({"cert":"Q0VSVElGSUNBVEU=","key":"S0VZ","password":"cGFzcw",
      "requireClientCert":true,"requestClientCert":true,"intermediateCertificates":["Q0E="],"clientCertificates":["Q0E="]})"));

  // Without -p, -t and -i the password and both lists are absent from the body instead of empty,
  // while the two client certificate flags are still sent as false.
  ASSERT_EQ(Run({"account", "domain-cert-add", "example.com", "-k", file("key.pem"), "-c", file("cert.pem")}).exitCode, 0);
  // Index 1 is this second upload, as the first run's request is still on record.
  EXPECT_EQ(json::parse(Requests(platform_, "PUT", "/conapi/domains/certificates/org-1/example.com").at(1).Body),
            json::parse(R"({"cert":"Q0VSVElGSUNBVEU=","key":"S0VZ","requireClientCert":false,"requestClientCert":false})"));
}

// Covers a missing option, a missing file and an unreadable one, and checks that the failure comes
// before anything is uploaded.
TEST_F(CertE2E, UploadInputErrors) {
  const std::string missing = file("none.pem");
  // The args follow the common command and err is the message without its "FAILED" line. File
  // names are repeated as typed, relative or full. The last case passes a directory: it exists, so
  // the complaint is about opening it.
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"-c", file("cert.pem")}, "Private key file must be provided."},
      {{"-k", file("key.pem")}, "Certificate file must be provided."},
      {{"-k", file("key.pem"), "-c", "none.pem"}, "File 'none.pem' does not exist."},
      {{"-k", missing, "-c", file("cert.pem")}, "File '" + missing + "' does not exist."},
      {{"-k", file("key.pem"), "-c", test_support::ClientPath(cli_.ConfigHome())},
       "Could not open '" + test_support::ClientPath(cli_.ConfigHome()) + "'. Check your permission and try again."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    std::vector<std::string> args{"account", "domain-cert-add", "example.com"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = Run(args);
    EXPECT_EQ(r.exitCode, 1);
    // Empty output means the inputs are checked before the "Uploading certificate" line is
    // printed.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "FAILED\n" + c.err + "\n\n");
  }
  EXPECT_TRUE(Requests(platform_, "PUT", "/conapi/domains/certificates/org-1/example.com").empty());
}

TEST_F(CertE2E, RemoveOnThePublicCloud) {
  platform_.Route("DELETE", "/conapi/domains/certificates/org-1/example.com", Reply{204, {}, ""});
  const std::string question = "Are you sure you want to remove the certificate for domain 'example.com'? [y/N] ";
  // A plain no is a valid choice and exits with 0; only the missing "OK" shows that nothing was
  // removed.
  auto no = Run({"account", "domain-cert-remove", "example.com"}, "n\n");
  EXPECT_EQ(no.exitCode, 0);
  EXPECT_THAT(no.out, HasSubstr(question));
  EXPECT_THAT(no.out, Not(HasSubstr("OK")));
  // An answer that is neither yes nor no fails with 1 instead of being taken as a no.
  EXPECT_EQ(Run({"account", "domain-cert-remove", "example.com"}, "maybe\n").exitCode, 1);
  // Checked before the confirmed run, so a request sent after either refused answer cannot be
  // mistaken for the wanted one.
  EXPECT_TRUE(Requests(platform_, "DELETE", "/conapi/domains/certificates/org-1/example.com").empty());

  // Goes through a hidden copy with the organisation and region given explicitly, so the options
  // and the copy are tested together.
  auto yes = Run({"security", "cert-remove", "example.com", "-o", "alpha", "-r", "us-south"}, "y\n");
  ASSERT_EQ(yes.exitCode, 0) << yes.err << AllRequests();
  // Only a part is compared because the output also holds the question.
  EXPECT_THAT(yes.out, HasSubstr("Removing certificate on domain 'example.com'...\nOK\n"
                                 "Certificate was removed from domain 'example.com'.\n"));
  EXPECT_EQ(Requests(platform_, "DELETE", "/conapi/domains/certificates/org-1/example.com").at(0).Query,
            "region=us-south");
}

// The legacy console's reply is no certificate only when it is absent, or has every text empty and no
// "intermediate" list at all; an empty list is a list, so the (empty) certificate table is shown.
TEST_F(CertE2E, LegacyShowTellsNoCertificateFromAnEmptyOne) {
  legacy();
  // This console's wording has no region, unlike the public cloud's line.
  const std::string getting = "Getting certificate info on domain 'example.com'...\n";
  const std::string none = getting + "No certificate was found on domain 'example.com'.\n";
  const std::string shown = getting + "OK\n\nCertificate:\n";
  // A single non-empty text is enough for a table: Version "3" gives one row. An intermediate list
  // holding one empty object gives its heading with no rows under it, and a subject whose CN is
  // empty counts as empty.
  const struct {
    std::string body;
    std::string want;
  } cases[] = {
      {"null", none},
      {"{}", none},
      {R"({"cert":{}})", none},
      {R"({"cert":{"Version":"","Subject":{"CN":""},"Issuer":""},"intermediate":null})", none},
      {R"({"intermediate":[]})", shown + "\n"},
      {R"({"cert":{},"intermediate":[]})", shown + "\n"},
      {R"({"intermediate":[{}]})", shown + "Intermediate Certificate:\n\n"},
      {R"({"cert":{"Version":"3"}})", shown + "               Version:   3\n\n"},
      {R"({"cert":{"Subject":{"CN":"leaf"}},"intermediate":null})", shown + "               Subject:   CN=leaf\n\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    // The same path is registered again for each case, and the expected text relies on the newest
    // reply being served.
    platform_.Route("GET", "/rest/certs/info/example.com", Reply{200, {{"Content-Type", "application/json"}}, c.body});
    auto r = Run({"account", "domain-cert", "example.com"});
    // Finding no certificate is a normal answer here, so those cases exit with 0 as well.
    ASSERT_EQ(r.exitCode, 0) << r.err << AllRequests();
    EXPECT_EQ(Trimmed(r.out), c.want);
  }
}

// On this console an upload names the domain in the body as hostname, while a removal names it in
// the path.
TEST_F(CertE2E, LegacyConsoleOnOtherClouds) {
  legacy();
  platform_.Route("PUT", "/rest/certs/org-1", Reply{200, {}, "{}"});
  auto add = Run({"app", "domain-cert-add", "example.com", "-k", file("key.pem"), "-c", file("cert.pem"), "-p", "pass",
                  "-t", file("ca.pem")});
  ASSERT_EQ(add.exitCode, 0) << add.err << AllRequests();
  // With -t alone, requestClientCert is true and trustStore is filled. The unused
  // intermediateCertificate is still sent as an empty text, where the public cloud's body leaves
  // its list out.
  EXPECT_EQ(json::parse(Requests(platform_, "PUT", "/rest/certs/org-1").at(0).Body),
            json::parse(R"({"key":"S0VZ","hostname":"example.com","certificate":"Q0VSVElGSUNBVEU=","password":"cGFzcw==",
                            "intermediateCertificate":"","requestClientCert":true,"trustStore":"Q0E="})"));

  platform_.Route("DELETE", "/rest/certs/org-1/example.com", Reply{204, {}, ""});
  // The -f option stands in for an answer, so no input is supplied.
  ASSERT_EQ(Run({"account", "domain-cert-remove", "example.com", "-f"}).exitCode, 0);
  EXPECT_EQ(Requests(platform_, "DELETE", "/rest/certs/org-1/example.com").size(), 1u);
  EXPECT_EQ(Lines(global_), "");  // no region is resolved
}

// Both commands get all the input they need, so the untargeted organisation is the only thing left
// to refuse, and it has to be noticed before a request is sent.
TEST_F(CertE2E, LegacyChangesNeedATargetedOrganization) {
  legacy(false);
  for (std::vector<std::string> args :
       {std::vector<std::string>{"account", "domain-cert-remove", "example.com", "-f"},
        std::vector<std::string>{"account", "domain-cert-add", "example.com", "-k", file("key.pem"), "-c", file("cert.pem")}}) {
    auto r = Run(args);
    EXPECT_EQ(r.exitCode, 1) << args[1];
    EXPECT_THAT(r.err, HasSubstr("FAILED\nNo org targeted")) << args[1];
  }
  EXPECT_EQ(Lines(platform_), "");
}

TEST_F(CertE2E, RequirementsOnOtherClouds) {
  // Unlike legacy, this leaves out the Cloud Foundry login, so the requirement on the endpoint is
  // what fails.
  WriteConfig({.cloudType = "dedicated"});
  auto r = Run({"account", "domain-cert", "example.com"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "FAILED\nNo CF API endpoint set. Use '" + Exe() + " target --cf' to target a CloudFoundry environment.\n\n");
  // The configuration is still the one refused above, yet the exit code is 2 and not 1: the
  // missing argument is noticed before the endpoint. The usage text goes to standard output.
  auto usage = Run({"account", "domain-cert"});
  EXPECT_EQ(usage.exitCode, 2);
  EXPECT_THAT(usage.out, HasSubstr("domain-cert DOMAIN [-r, --region REGION]"));
}

// Uses the plain fixture because no certificate route or file is needed. The configured account
// changes between runs while the server's list stays the same.
TEST_F(AccountE2E, ShowReportsTheLinkedAccount) {
  json core = Core();
  core["Account"] = {{"GUID", "1001"}, {"Name", "My Account"}, {"Owner", "owner@example.com"}};
  std::ofstream(cli_.ConfigHome() / "config.json") << core.dump();
  // The id is a number in the service's reply but a text in the configuration, so the client has
  // to match 1001 with "1001".
  auto account = [](int guid, const std::string& origin, const json& linked) {
    return json{{"metadata", {{"guid", guid}, {"origin", origin}, {"linked_accounts", linked}}},
                {"entity", {{"name", "x"}}}};
  };
  // The builder is captured by value because the handler runs later, when a request arrives. The
  // list holds 1001 with a link and 1002 without one; 1003 is left out on purpose for the
  // not-found run.
  platform_.Route("GET", "/v1/accounts", [account](const RecordedRequest&) {
    return JSONReply(Page({account(1001, "BSS", json::array({{{"id", "778"}, {"origin", "Orvid"}}})),
                           account(1002, "BSS", json::array())}));
  });
  const std::string hint =
      "Linked dravine account access is not initiated. Run '" + Exe() + " dv init' to initiate the dravine configurations\n";
  // The infrastructure plug-in was never set up for the linked account: "-" and the hint.
  auto r = Run({"account", "show"});
  ASSERT_EQ(r.exitCode, 0) << r.err << AllRequests();
  EXPECT_EQ(Trimmed(r.out),
            "Retrieving account My Account of user@example.com...\n"
            "OK\n"
            "\n"
            "Account ID:                 1001\n"
            "Linked Dravine Account:     778\n"
            "Service Endpoint Enabled:   -\n" +
                hint);

  // The whole output is compared, so this run also proves that the hint is not printed for an
  // account without a link.
  core["Account"]["GUID"] = "1002";
  std::ofstream(cli_.ConfigHome() / "config.json") << core.dump();
  auto unlinked = Run({"account", "show"});
  ASSERT_EQ(unlinked.exitCode, 0) << unlinked.err;
  EXPECT_EQ(Trimmed(unlinked.out),
            "Retrieving account My Account of user@example.com...\n"
            "OK\n"
            "\n"
            "Account ID:                 1002\n"
            "Linked Dravine Account:     No linked Dravine account found\n"
            "Service Endpoint Enabled:   -\n");

  core["Account"]["GUID"] = "1003";
  std::ofstream(cli_.ConfigHome() / "config.json") << core.dump();
  auto missing = Run({"account", "show"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.err, "FAILED\nAccount '1003' was not found.\n\n");

  // Overwrites the hand-made document with a configuration that has no account. The empty output
  // shows that the command stops before its "Retrieving account" line.
  WriteConfig({.account = false});
  auto none = Run({"account", "show"});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_EQ(none.out, "");
  EXPECT_THAT(none.err, HasSubstr("FAILED\n"));
}

}  // namespace
}  // namespace account_cert_test
}  // namespace account_e2e
