// GSS-API acceptor contexts for the fake proxy.
#include "gss_server_side.hpp"

#include <gssapi/gssapi.h>

#include <mutex>

#include "net/http/ntlm/gss.hpp"

namespace ntlm_test {
namespace {

gss_OID_desc ntlmsspOID{10, const_cast<char*>("\x2b\x06\x01\x04\x01\x82\x37\x02\x02\x0a")};

std::mutex& acceptedMutex() {
  static std::mutex mu;
  return mu;
}

class GssSide : public ServerSide {
 public:
  explicit GssSide(std::shared_ptr<std::vector<std::string>> accepted) : accepted_(std::move(accepted)) {}
  ~GssSide() override {
    OM_uint32 minor = 0;
    if (ctx_ != GSS_C_NO_CONTEXT) gss_delete_sec_context(&minor, &ctx_, GSS_C_NO_BUFFER);
    if (cred_ != GSS_C_NO_CREDENTIAL) gss_release_cred(&minor, &cred_);
  }

  std::string Challenge(const std::string& negotiate, std::string& problem) override {
    OM_uint32 minor = 0;
    gss_OID_set_desc mechs{1, &ntlmsspOID};
    OM_uint32 major = gss_acquire_cred(&minor, GSS_C_NO_NAME, GSS_C_INDEFINITE, &mechs, GSS_C_ACCEPT, &cred_, nullptr, nullptr);
    if (GSS_ERROR(major)) {
      problem = "acceptor credentials: " + std::to_string(major);
      return "";
    }
    std::string out;
    if (step(negotiate, out) != GSS_S_CONTINUE_NEEDED) problem = "negotiate message refused";
    return problem.empty() ? out : "";
  }

  bool Accept(const std::string& authenticate, std::string& problem) override {
    std::string out;
    if (step(authenticate, out) != GSS_S_COMPLETE) {
      problem = "authenticate message refused";
      return false;
    }
    return true;
  }

 private:
  OM_uint32 step(const std::string& token, std::string& out) {
    std::string input = token;
    gss_buffer_desc in{input.size(), input.data()};
    gss_buffer_desc reply{0, nullptr};
    gss_name_t source = GSS_C_NO_NAME;
    OM_uint32 minor = 0;
    OM_uint32 major = gss_accept_sec_context(&minor, &ctx_, cred_, &in, GSS_C_NO_CHANNEL_BINDINGS, &source, nullptr, &reply,
                                             nullptr, nullptr, nullptr);
    out.assign(static_cast<const char*>(reply.value), reply.length);
    gss_release_buffer(&minor, &reply);
    if (major == GSS_S_COMPLETE && source != GSS_C_NO_NAME) {
      gss_buffer_desc name{0, nullptr};
      gss_display_name(&minor, source, &name, nullptr);
      std::lock_guard lock(acceptedMutex());
      std::string text(static_cast<const char*>(name.value), name.length);
      while (!text.empty() && text.back() == '\0') text.pop_back();  // the length may count the terminator
      accepted_->push_back(std::move(text));
      gss_release_buffer(&minor, &name);
    }
    if (source != GSS_C_NO_NAME) gss_release_name(&minor, &source);
    return major;
  }

  std::shared_ptr<std::vector<std::string>> accepted_;
  gss_cred_id_t cred_ = GSS_C_NO_CREDENTIAL;
  gss_ctx_id_t ctx_ = GSS_C_NO_CONTEXT;
};

}  // namespace

ServerSideFactory GssServerSide(std::shared_ptr<std::vector<std::string>> accepted) {
  return [accepted] { return std::make_unique<GssSide>(accepted); };
}

bool MechanismAvailable() { return net::http::ntlm::NtlmMechanismAvailable().has_value(); }

}  // namespace ntlm_test
