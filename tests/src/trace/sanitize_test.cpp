// Masking of secrets: header lines, form and query fields, JSON values and private keys.
#include <gtest/gtest.h>

#include <chrono>

#include "trace/trace.hpp"

namespace trace {
namespace {

constexpr const char* H = "[PRIVATE DATA HIDDEN]";

std::string hidden(std::string s) {
  for (size_t at; (at = s.find('#')) != std::string::npos;) s.replace(at, 1, H);
  return s;
}

TEST(Sanitize, Table) {
  struct Case {
    const char* name;
    std::string in;
    std::string want;  // '#' stands for the masking text
  } cases[] = {
      {"auth headers keep names, the carriage return goes",
       "Authorization: Bearer abc\r\nX-Auth-Refresh-Token: r1\r\nAccept: application/json\r\n",
       "Authorization: #\nX-Auth-Refresh-Token: #\nAccept: application/json\r\n"},
      {"other credential headers",
       "Cookie: a=b\r\nSet-Cookie: s=1\r\nProxy-Authorization: Basic x\r\nX-Api-Key: k\r\nX-Csrf-Token: t\r\n"
       "Client-Secret: s\r\nauthorization: y\r\nContent-Type: text/plain\r\n",
       "Cookie: #\nSet-Cookie: #\nProxy-Authorization: #\nX-Api-Key: #\nX-Csrf-Token: #\nClient-Secret: #\n"
       "authorization: #\nContent-Type: text/plain\r\n"},
      {"grant_type's value stays", "grant_type=password&username=u&password=p%26q",
       "grant_type=password&username=u&password=#"},
      {"field after a refresh token stays", "refresh_token=abc&scope=x", "refresh_token=#&scope=x"},
      {"last query parameter runs to the end of the text",
       "GET /x?a=1&access_token=abc HTTP/1.1\r\nHost: h\r\n\r\nbody", "GET /x?a=1&access_token=#"},
      {"client secrets, api keys, passcodes", "client_secret=s&apikey=k&api_key=k2&passcode=123&client_id=cf",
       "client_secret=#&apikey=#&api_key=#&passcode=#&client_id=cf"},
      {"token_type field stays", "token_type=bearer&x=1", "token_type=bearer&x=1"},
      {"second factors", "securityCode=123456&securityQuestionAnswer=rex&securityQuestionId=101&vendor=TOTP",
       "securityCode=#&securityQuestionAnswer=#&securityQuestionId=101&vendor=TOTP"},
      {"token response",
       R"({"access_token":"a.b.c","token_type":"bearer","refresh_token":"r","expires_in":3600})",
       R"({"access_token":"#","token_type":"bearer","refresh_token":"#","expires_in":3600})"},
      {"pretty JSON loses the blanks after the colon", "{\n  \"password\": \"x y\"\n}", "{\n  \"password\":\"#\"\n}"},
      {"blanks on either side of the colon", "{\"access_token\" : \"X\", \"refresh_token\"\t:\n\"Y\", \"name\" : \"n\"}",
       "{\"access_token\":\"#\", \"refresh_token\":\"#\", \"name\" : \"n\"}"},
      {"a secret string cut off is masked to the end", R"({"password":"abc)", R"({"password":"#")"},
      {"a value with commas and escaped quotes goes whole", R"({"apikey":"a,\"b\" c","next":"v"})",
       R"({"apikey":"#","next":"v"})"},
      {"other secret keys and non-text values",
       R"({"client_secret":"s","Passcode":"1","refresh_expires_in":99,"private_key":"k",)"
       R"("credentials":{"user":"u","pw":["p"]},"name":"n","refresh_token":null})",
       R"({"client_secret":"#","Passcode":"#","refresh_expires_in":99,"private_key":"#",)"
       R"("credentials":"#","name":"n","refresh_token":null})"},
      {"a credential value cut off is masked to the end", R"({"name":"n","credentials":{"a":"b","c":[1)",
       R"({"name":"n","credentials":"#")"},
      {"PEM private key", "-----BEGIN RSA PRIVATE KEY-----\nMIIB\nxyz\n-----END RSA PRIVATE KEY-----\nrest",
       "#\nrest"},
      {"private key inside a JSON string", R"({"key":"-----BEGIN PRIVATE KEY-----\nabc\n-----END PRIVATE KEY-----"})",
       R"({"key":"#"})"},
      {"a certificate upload's base64 private key under \"key\"",
       R"({"cert":"Y2VydA==","key":"a2V5","keyboard":"x","Key":"k2","hostname":"h"})",
       R"({"cert":"Y2VydA==","key":"#","keyboard":"x","Key":"#","hostname":"h"})"},
      {"nothing secret", "GET /v2/accounts?limit=10 HTTP/1.1\r\nAccept: application/json\r\n\r\n{\"name\":\"x\"}",
       "GET /v2/accounts?limit=10 HTTP/1.1\r\nAccept: application/json\r\n\r\n{\"name\":\"x\"}"},
  };
  for (const auto& c : cases) EXPECT_EQ(Sanitize(c.in), hidden(c.want)) << c.name;
}

// Which keys and fields name a secret: one of the words with no "_" after it. Under password, token
// or apikey only a text value is masked; a number, a literal, an object or a list is written as it
// came, the members inside masked by their own keys. Another credential's value is masked whole.
TEST(Sanitize, SecretNamesAndMaskedValues) {
  struct Case {
    const char* name;
    std::string in;
    std::string want;  // '#' stands for the masking text
  } cases[] = {
      {"a \"_\" after the word keeps the value", R"({"password_hint":"h","my_token_id":"t","apikey_id":"a","token_type":"b"})",
       R"({"password_hint":"h","my_token_id":"t","apikey_id":"a","token_type":"b"})"},
      {"the word anywhere before the end, any case",
       R"({"myPassword":"x","APIKEY":"y","token-type":"z","refresh_token":"r","userPassword2":"p"})",
       R"({"myPassword":"#","APIKEY":"#","token-type":"#","refresh_token":"#","userPassword2":"#"})"},
      {"keys of other credentials", R"({"api_key":"k","passcode":"p","api_key_id":"i","secret_name":"s"})",
       R"({"api_key":"#","passcode":"#","api_key_id":"i","secret_name":"s"})"},
      {"a number stays as sent", R"({"accessToken": 5, "name": "n"})", R"({"accessToken": 5, "name": "n"})"},
      {"literals and lists stay", R"({"password":null,"token":true,"apikey":[1,2]})",
       R"({"password":null,"token":true,"apikey":[1,2]})"},
      {"an object is read inside", R"({"token": {"value":"v","password":"p"}})", R"({"token": {"value":"v","password":"#"}})"},
      {"another credential's value goes whole", R"({"passcode":123456,"credentials":{"user":"u"},"api_key":[1],"secret":-0.5})",
       R"({"passcode":"#","credentials":"#","api_key":"#","secret":"#"})"},
      {"an object cut off stays", R"({"name":"n","token":{"a":"b","c":[1)", R"({"name":"n","token":{"a":"b","c":[1)"},
      {"form fields by the same rule", "password_hint=h&my_token_id=t&apikey_id=a&api_key=k&passcode=1",
       "password_hint=h&my_token_id=t&apikey_id=a&api_key=#&passcode=#"},
      {"a key is named by its decoded text", R"({"pass\u0077ord":"s","client_s\u0065cret":{"a":1},"n\u0061me":"n"})",
       R"({"pass\u0077ord":"#","client_s\u0065cret":"#","n\u0061me":"n"})"},
      {"an escaped quote belongs to the key", R"({"a\"password":"s","b\\":"x","token":"t"})",
       R"({"a\"password":"#","b\\":"x","token":"#"})"},
  };
  for (const auto& c : cases) EXPECT_EQ(Sanitize(c.in), hidden(c.want)) << c.name;
}

// Texts built so that a scan restarting at every candidate costs the square of their length
// (a minute for a megabyte); one pass takes milliseconds.
TEST(Sanitize, HostileTextsTakeOnePass) {
  auto repeat = [](std::string_view unit, size_t bytes) {
    std::string s;
    while (s.size() < bytes) s += unit;
    return s;
  };
  const struct {
    const char* name;
    std::string in;
  } cases[] = {
      {"unclosed secret objects", repeat(R"("token":{)", 1 << 20)},
      {"unclosed secret arrays", repeat(R"("password":[")", 1 << 20)},
      {"secret-looking fields without an ampersand", repeat("token_type=x ", 1 << 20)},
      {"unclosed quotes", repeat(R"("a)", 1 << 20)},
  };
  for (const auto& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    const std::string masked = Sanitize(c.in);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(3)) << c.name;
    EXPECT_LE(masked.size(), c.in.size()) << c.name;
  }
}

}  // namespace
}  // namespace trace
