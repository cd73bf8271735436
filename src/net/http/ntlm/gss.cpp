// The GSS-API (NTLMSSP mechanism) authenticator; without GSS-API in the build it reports that
// the mechanism is not available.
#include "net/http/ntlm/gss.hpp"

#include <cstdio>

#if defined(TC_HAVE_GSSAPI)
#include <gssapi/gssapi.h>

#include "common/dynlib/dynlib.hpp"

#ifndef TC_GSSAPI_SONAME
#define TC_GSSAPI_SONAME "libgssapi_krb5.so.2"
#endif
#endif

namespace net::http::ntlm {

#if defined(TC_HAVE_GSSAPI)

namespace {

// The GSS-API library is opened on the first NTLM handshake, so commands without an NTLM proxy
// never load it (or Kerberos beneath it).
struct GssApi {
  decltype(&::gss_display_status) display_status;
  decltype(&::gss_release_buffer) release_buffer;
  decltype(&::gss_init_sec_context) init_sec_context;
  decltype(&::gss_delete_sec_context) delete_sec_context;
  decltype(&::gss_release_cred) release_cred;
  decltype(&::gss_release_name) release_name;
  decltype(&::gss_indicate_mechs) indicate_mechs;
  decltype(&::gss_test_oid_set_member) test_oid_set_member;
  decltype(&::gss_release_oid_set) release_oid_set;
  decltype(&::gss_acquire_cred) acquire_cred;
  decltype(&::gss_import_name) import_name;
  gss_OID* hostbasedService;  // the library's GSS_C_NT_HOSTBASED_SERVICE
};

errs::Result<GssApi> loadGss() {
  auto lib = dynlib::Library::Open(TC_GSSAPI_SONAME);
  if (!lib) return errs::Fail(lib.error());
  GssApi api{};
  const errs::Result<> bound[] = {
      lib->Bind(api.display_status, "gss_display_status"),
      lib->Bind(api.release_buffer, "gss_release_buffer"),
      lib->Bind(api.init_sec_context, "gss_init_sec_context"),
      lib->Bind(api.delete_sec_context, "gss_delete_sec_context"),
      lib->Bind(api.release_cred, "gss_release_cred"),
      lib->Bind(api.release_name, "gss_release_name"),
      lib->Bind(api.indicate_mechs, "gss_indicate_mechs"),
      lib->Bind(api.test_oid_set_member, "gss_test_oid_set_member"),
      lib->Bind(api.release_oid_set, "gss_release_oid_set"),
      lib->Bind(api.acquire_cred, "gss_acquire_cred"),
      lib->Bind(api.import_name, "gss_import_name"),
  };
  if (auto failed = dynlib::FirstFailure(bound); !failed) return errs::Fail(failed.error());
  auto service = lib->Symbol("GSS_C_NT_HOSTBASED_SERVICE");
  if (!service) return errs::Fail(service.error());
  api.hostbasedService = static_cast<gss_OID*>(*service);
  return api;
}

const errs::Result<GssApi>& loadedGss() {
  static const errs::Result<GssApi> loaded = loadGss();
  return loaded;
}

// Only called after NtlmMechanismAvailable() has succeeded, which loads the library.
const GssApi& gss() { return *loadedGss(); }

// 1.3.6.1.4.1.311.2.2.10, DER-encoded.
gss_OID_desc ntlmsspOID{10, const_cast<char*>("\x2b\x06\x01\x04\x01\x82\x37\x02\x02\x0a")};

// GSS_C_DELEG_FLAG | GSS_C_REPLAY_FLAG | GSS_C_SEQUENCE_FLAG | GSS_C_CONF_FLAG: the provider's
// 0x81d without its connection bit, which GSS-API contexts always have.
constexpr OM_uint32 kRequestFlags = 0x1d;

void appendStatus(std::string& out, OM_uint32 code, int type, gss_OID mech) {
  OM_uint32 minor = 0;
  OM_uint32 more = 0;
  do {
    gss_buffer_desc text{0, nullptr};
    if (GSS_ERROR(gss().display_status(&minor, code, type, mech, &more, &text))) break;
    if (text.length > 0) {
      out += out.empty() ? "" : "; ";
      out.append(static_cast<const char*>(text.value), text.length);
    }
    gss().release_buffer(&minor, &text);
  } while (more != 0);
}

// "<what> failed <major in hex>: <major text>; <minor text>".
errs::Error statusError(std::string_view what, OM_uint32 major, OM_uint32 minor) {
  char code[16];
  std::snprintf(code, sizeof code, "%x", static_cast<unsigned>(major));
  std::string detail;
  appendStatus(detail, major, GSS_C_GSS_CODE, GSS_C_NO_OID);
  if (minor != 0) appendStatus(detail, minor, GSS_C_MECH_CODE, &ntlmsspOID);
  return errs::New(std::string(what) + " failed " + code + (detail.empty() ? "" : ": " + detail));
}

std::string takeToken(gss_buffer_desc& token) {
  std::string bytes(static_cast<const char*>(token.value), token.length);
  OM_uint32 minor = 0;
  gss().release_buffer(&minor, &token);
  return bytes;
}

}  // namespace

struct GssNtlmAuth::Handles {
  gss_cred_id_t cred = GSS_C_NO_CREDENTIAL;
  gss_ctx_id_t ctxt = GSS_C_NO_CONTEXT;
  gss_name_t target = GSS_C_NO_NAME;

  // One step of the context: no input for the negotiate message, the challenge for the next.
  errs::Result<std::string> step(std::string_view what, gss_buffer_t input) {
    gss_buffer_desc output{0, nullptr};
    OM_uint32 minor = 0;
    OM_uint32 major = gss().init_sec_context(&minor, cred, &ctxt, target, &ntlmsspOID, kRequestFlags, 0,
                                           GSS_C_NO_CHANNEL_BINDINGS, input, nullptr, &output, nullptr, nullptr);
    if (GSS_ERROR(major)) {
      OM_uint32 ignored = 0;
      gss().release_buffer(&ignored, &output);
      return errs::Fail(statusError(what, major, minor));
    }
    return takeToken(output);
  }

  void release() {
    OM_uint32 minor = 0;
    if (ctxt != GSS_C_NO_CONTEXT) gss().delete_sec_context(&minor, &ctxt, GSS_C_NO_BUFFER);
    if (cred != GSS_C_NO_CREDENTIAL) gss().release_cred(&minor, &cred);
    if (target != GSS_C_NO_NAME) gss().release_name(&minor, &target);
  }
};

errs::Result<> NtlmMechanismAvailable() {
  if (!loadedGss()) {
    return errs::Fail(errs::Wrap("NTLM proxy authentication is not available: GSS-API could not be loaded: ",
                                 loadedGss().error()));
  }
  OM_uint32 minor = 0;
  gss_OID_set mechs = GSS_C_NO_OID_SET;
  OM_uint32 major = gss().indicate_mechs(&minor, &mechs);
  if (GSS_ERROR(major)) {
    return errs::Fail(errs::Wrap("NTLM proxy authentication is not available: GSS-API is not usable: ",
                                 statusError("gss_indicate_mechs", major, minor)));
  }
  int present = 0;
  gss().test_oid_set_member(&minor, &ntlmsspOID, mechs, &present);
  gss().release_oid_set(&minor, &mechs);
  if (present == 0) {
    return errs::Fail("NTLM proxy authentication is not available: GSS-API has no NTLMSSP mechanism (install gss-ntlmssp)");
  }
  return {};
}

GssNtlmAuth::GssNtlmAuth() : handles_(std::make_unique<Handles>()) {}

GssNtlmAuth::~GssNtlmAuth() { handles_->release(); }

errs::Result<std::string> GssNtlmAuth::GetNegotiateBytes() {
  if (!loadedGss()) return errs::Fail(NtlmMechanismAvailable().error());
  Handles& h = *handles_;
  h.release();
  OM_uint32 minor = 0;
  gss_OID_set_desc mechs{1, &ntlmsspOID};
  OM_uint32 major =
      gss().acquire_cred(&minor, GSS_C_NO_NAME, GSS_C_INDEFINITE, &mechs, GSS_C_INITIATE, &h.cred, nullptr, nullptr);
  if (GSS_ERROR(major)) return errs::Fail(statusError("AcquireCredentialsHandle", major, minor));

  std::string service = Service.empty() ? "HTTP" : Service;
  gss_buffer_desc name{service.size(), service.data()};
  major = gss().import_name(&minor, &name, *gss().hostbasedService, &h.target);
  if (GSS_ERROR(major)) {
    h.release();
    return errs::Fail(statusError("InitialBytes InitializeSecurityContext", major, minor));
  }
  auto token = h.step("InitialBytes InitializeSecurityContext", GSS_C_NO_BUFFER);
  if (!token) h.release();
  return token;
}

errs::Result<std::string> GssNtlmAuth::GetResponseBytes(std::string_view challenge) {
  if (!loadedGss()) return errs::Fail(NtlmMechanismAvailable().error());
  std::string input(challenge);
  gss_buffer_desc token{input.size(), input.data()};
  return handles_->step("NextBytes InitializeSecurityContext", &token);
}

void GssNtlmAuth::ReleaseContext() { handles_->release(); }

#else  // no GSS-API in this build

struct GssNtlmAuth::Handles {};

errs::Result<> NtlmMechanismAvailable() {
  return errs::Fail("NTLM proxy authentication is not available: the client was built without GSS-API");
}

GssNtlmAuth::GssNtlmAuth() : handles_(std::make_unique<Handles>()) {}
GssNtlmAuth::~GssNtlmAuth() = default;

errs::Result<std::string> GssNtlmAuth::GetNegotiateBytes() { return errs::Fail(NtlmMechanismAvailable().error()); }
errs::Result<std::string> GssNtlmAuth::GetResponseBytes(std::string_view) {
  return errs::Fail(NtlmMechanismAvailable().error());
}
void GssNtlmAuth::ReleaseContext() {}

#endif

}  // namespace net::http::ntlm
