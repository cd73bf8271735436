// Fuzz harness: arbitrary bytes as the body of a service's error reply, through every error decoder of the
// platform clients and of the plug-ins' shared client, under a few status codes. No decoder throws; each gives
// the same text for the same body, of a length linear in the body's (an entry of an error list writes a few
// dozen characters at most); a body that is not JSON is shown whole, as it came; and the text as the terminal
// shows it holds no control character but line feed, tab and the carriage return of a line end. And the message
// a service writes in its own error shape, made of the input's printable characters, is shown as the shape says
// ("Error response from server. Status code: <status>; description: <what the shape shows>.").
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

#include "api/bss/metering/usagev2/usagev2.hpp"
#include "api/bss/metering/usagev4/usagev4.hpp"
#include "api/cf/cloudcontroller/cloudcontroller.hpp"
#include "api/cfadmin/cfadmin.hpp"
#include "api/clients/error_decoders.hpp"
#include "api/console/console.hpp"
#include "api/diror/diror.hpp"
#include "api/iampap/iampapv1/iampapv1.hpp"
#include "api/iamuum/iamuumv1/iamuumv1.hpp"
#include "api/rc/rcv2/rcv2.hpp"
#include "common/jsonrec/codec.hpp"
#include "plugins/common/client.hpp"
#include "terminal/color.hpp"
#include "terminal/stream.hpp"

namespace {

using Decoder = std::function<errs::Error(int, std::string_view)>;

const Decoder kDecoders[] = {
    clients::unmarshalAccountError,
    clients::UnmarshalConsoleError,
    clients::unmarshalIAMError,
    clients::unmarshalZIDOError,
    clients::unmarshalResourceCatalogError,
    clients::unmarshalResourceControllerError,
    clients::unmarshalResourceManagerError,
    rcv2::handleErrorResponse,
    iampapv1::handleErrorResponse,
    cloudcontroller::handleErrorResponse,
    diror::handleErrorResponse,
    iamuumv1::handleErrorResponse,
    usagev4::handleErrorResponse,
    usagev2::handleErrorResponse,
    cfadmin::unmarshalCFAdminError,
    console::unmarshalConsoleError,
    plugincommon::handleErrorResponse,
};

// No byte below 0x20 but line feed, tab and a carriage return before a line feed; no C1 control as UTF-8.
bool printable(std::string_view shown) {
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const auto c = static_cast<unsigned char>(shown[i]);
    if (c < 0x20 && c != '\n' && c != '\t' && !(c == '\r' && i + 1 < shown.size() && shown[i + 1] == '\n')) {
      return false;
    }
    if (c == 0xC2 && i + 1 < shown.size() && static_cast<unsigned char>(shown[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(shown[i + 1]) <= 0x9F) {
      return false;
    }
  }
  return true;
}

// A service's error shape with the message in place of {M}, and the text it gives: {M} and {S} (the status
// code) filled in; "E{...}." stands for "Error response from server. Status code: {S}; description: ...".
struct Shape {
  Decoder decode;
  std::string_view body, shows;
};

const Shape kShapes[] = {
    {clients::unmarshalAccountError, R"({"error_description":"{M}","message":"other"})", "E{{M}}."},
    {clients::unmarshalAccountError, R"({"error_code":"E1","message":"{M}"})", "E{{M}}."},
    {clients::UnmarshalConsoleError, R"({"message":"{M}"})", "E{{M}}."},
    {clients::unmarshalIAMError, R"({"errorCode":"BXNIM0415E","errorMessage":"{M}","context":{"host":"h"}})",
     "E{BXNIM0415E {M}}."},
    {clients::unmarshalZIDOError, R"({"code":10000,"description":"{M}","error_code":"CF-NotFound"})", "E{10000 {M}}."},
    {clients::unmarshalZIDOError, R"({"error":{"code":60004,"description":"{M}"},"region":"us-south"})", "E{60004 {M}}."},
    {clients::unmarshalZIDOError, R"({"code":10003,"description":"{M}","message":"other"})", "E{10003 {M}}."},
    {clients::unmarshalZIDOError, R"({"error":"other","error_description":"no","code":10003,"description":"{M}"})",
     "E{10003 {M}}."},
    {clients::unmarshalZIDOError, R"({"code":0,"description":"no","message":"{M}"})", "E{{M}}."},
    {clients::unmarshalZIDOError, R"({"error_description":"{M}"})", "E{{M}}."},
    {clients::unmarshalZIDOError, R"({"error":"{M}"})", "E{{M}}."},
    {clients::unmarshalResourceCatalogError, R"({"message":"{M}"})", "E{{S} {M}}."},
    {clients::unmarshalResourceControllerError, R"({"message":"{M}"})", "E{{S} {M}}."},
    {clients::unmarshalResourceManagerError, R"({"message":"{M}"})", "E{{S} {M}}."},
    {rcv2::handleErrorResponse, R"({"message":"{M}","status_code":409})", "{M}"},
    {rcv2::handleErrorResponse, R"({"error_code":"RC-1","message":"{M}"})", "Error Code: RC-1\nMessage: {M}"},
    {iampapv1::handleErrorResponse, R"({"trace":"t","errors":[{"code":"P1","message":"{M}"}],"status_code":400})",
     "Following errors returned from server:\nCode   Message   \nP1     {M}   \n"},
    {cloudcontroller::handleErrorResponse, R"({"code":10000,"description":"{M}","error_code":"CF-NotFound"})",
     "E{10000 {M}}."},
    {diror::handleErrorResponse, R"({"errors":[{"code":"S1","message":"{M}","description":"d"}]})",
     "E{error: {code: S1, message: {M}, details: d}}."},
    {diror::handleErrorResponse, R"({"errors":[{"code":"S1","message":"{M}"},{"code":"S2","description":"d"}]})",
     "E{multiple errors: [{code: S1, message: {M}, details: }, {code: S2, message: , details: d}]}."},
    {iamuumv1::handleErrorResponse, R"({"trace":"t","errors":[{"code":"U1","message":"{M}"},{"message":"two"}]})",
     "The following errors have occurred:\n{M}\ntwo\n"},
    {usagev4::handleErrorResponse, R"({"errors":[{"code":"M1","message":"{M}"}]})", "E{error: {code: M1, message: {M}}}."},
    {usagev4::handleErrorResponse, R"({"errors":[{"code":"M1","message":"{M}"},{"code":"M2","message":"two"}]})",
     "E{multiple errors: [{code: M1, message: {M}}, {code: M2, message: two}]}."},
    {usagev2::handleErrorResponse, R"({"message":"{M}"})", "E{{M}}."},
    {cfadmin::unmarshalCFAdminError, R"({"message":"{M}","code":10})", "E{{M}}."},
    {console::unmarshalConsoleError, R"({"status":400,"trace":"t","errors":[{"code":"C1","Message":"{M}"}]})",
     "Error: {code: 'C1', message: '{M}'}"},
    {console::unmarshalConsoleError, R"({"trace":"t","errors":[{"code":"C1","Message":"{M}"},{"code":"C2","Message":"two"}]})",
     "Multiple errors: [{code: 'C1', message: '{M}'}\n{code: 'C2', message: 'two'}]"},
    {plugincommon::handleErrorResponse, R"({"code":7,"message":"{M}","error":"other"})", "[7] {M}"},
    {plugincommon::handleErrorResponse, R"({"code":0,"message":"{M}"})", "[{S}] {\"code\":0,\"message\":\"{M}\"}"},
};

std::string filled(std::string_view pattern, std::string_view message, int status) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (i == 0 && pattern.starts_with("E{") && pattern.ends_with("}.")) {
      out += "Error response from server. Status code: " + std::to_string(status) + "; description: ";
      out += filled(pattern.substr(2, pattern.size() - 4), message, status) + ".";
      break;
    }
    if (pattern.substr(i, 3) == "{M}") {
      out += message;
      i += 2;
    } else if (pattern.substr(i, 3) == "{S}") {
      out += std::to_string(status);
      i += 2;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool colorsOff = (terminal::SetNoColor(true), true);
  (void)colorsOff;
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const bool json = jsonrec::Parse(body).has_value();
  for (int status : {404, 500}) {
    for (const Decoder& decode : kDecoders) {
      std::string text;
      try {
        text = decode(status, body).Text();
        if (status == 500 && decode(status, body).Text() != text) std::abort();
      } catch (...) {
        std::abort();
      }
      if (text.size() > 32 * size + 1024) std::abort();
      if (!json && text.find(body) == std::string::npos) std::abort();
      if (!printable(terminal::Printable(text))) std::abort();
    }
  }
  // The input's printable characters, but for quotes and backslashes, as a message.
  std::string message = "m";
  for (std::size_t i = 0; i < size && message.size() < 200; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c >= ' ' && c <= '~' && c != '"' && c != '\\') message += c;
  }
  for (int status : {404, 500}) {
    for (const Shape& shape : kShapes) {
      const std::string shown = shape.decode(status, filled(shape.body, message, status)).Text();
      if (shown != filled(shape.shows, message, status)) std::abort();
    }
  }
  return 0;
}
