// Tests of URL parsing, printing, resolution, escaping and query encoding.
#include "net/url/url.hpp"

#include <gtest/gtest.h>

namespace net::url {
namespace {

struct ParseCase {
  std::string raw;
  std::string scheme, opaque, user, host, path, rawPath, rawQuery, fragment;
  std::string printed;  // "" means the input itself
};

TEST(ParseTest, FieldsAndRoundTrip) {
  const ParseCase cases[] = {
      {"http://www.example.com", "http", "", "", "www.example.com", "", "", "", "", ""},
      {"http://www.example.com/", "http", "", "", "www.example.com", "/", "", "", "", ""},
      {"HTTP://x.com/p?q=1#f", "http", "", "", "x.com", "/p", "", "q=1", "f", "http://x.com/p?q=1#f"},
      {"https://user:pa%20ss@h.io:8443/a%2Fb?x=%zz", "https", "", "user:pa%20ss", "h.io:8443", "/a/b", "/a%2Fb",
       "x=%zz", "", ""},
      {"http://u@h/", "http", "", "u", "h", "/", "", "", "", ""},
      {"http://h/a b", "http", "", "", "h", "/a b", "/a b", "", "", "http://h/a%20b"},
      {"mailto:a@b.c", "mailto", "a@b.c", "", "", "", "", "", "", ""},
      {"file:///tmp/x", "file", "", "", "", "/tmp/x", "", "", "", ""},
      {"/rel/path?a=1", "", "", "", "", "/rel/path", "", "a=1", "", ""},
      {"rel", "", "", "", "", "rel", "", "", "", ""},
      {"//host/p", "", "", "", "host", "/p", "", "", "", ""},
      {"http://[::1]:80/", "http", "", "", "[::1]:80", "/", "", "", "", ""},
      {"http://h/#a%20b", "http", "", "", "h", "/", "", "", "a b", ""},
      {"http://h/#", "http", "", "", "h", "/", "", "", "", "http://h/"},
      // A zone's non-ASCII bytes print escaped, and read back either way.
      {"http://[fe80::1%25\xC3\xA9]/", "http", "", "", "[fe80::1%\xC3\xA9]", "/", "", "", "", "http://[fe80::1%25%C3%A9]/"},
      {"http://[fe80::1%25%C3%A9]/", "http", "", "", "[fe80::1%\xC3\xA9]", "/", "", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw);
    auto u = Parse(c.raw);
    ASSERT_TRUE(u) << u.error().Text();
    EXPECT_EQ(u->Scheme, c.scheme);
    EXPECT_EQ(u->Opaque, c.opaque);
    EXPECT_EQ(u->User ? u->User->String() : "", c.user);
    EXPECT_EQ(u->Host, c.host);
    EXPECT_EQ(u->Path, c.path);
    EXPECT_EQ(u->RawPath, c.rawPath);
    EXPECT_EQ(u->RawQuery, c.rawQuery);
    EXPECT_EQ(u->Fragment, c.fragment);
    EXPECT_EQ(u->String(), c.printed.empty() ? c.raw : c.printed);
    auto again = Parse(u->String());
    ASSERT_TRUE(again) << again.error().Text();
    EXPECT_EQ(again->String(), u->String());
  }

  auto withPassword = Parse("https://user:pa%20ss@h/");
  ASSERT_TRUE(withPassword && withPassword->User);
  EXPECT_EQ(withPassword->User->Password(), (std::pair<std::string, bool>{"pa ss", true}));
  auto forced = Parse("http://h/p?");
  ASSERT_TRUE(forced);
  EXPECT_TRUE(forced->ForceQuery);
  EXPECT_EQ(forced->String(), "http://h/p?");
  auto noHost = Parse("http:/p");
  ASSERT_TRUE(noHost);
  EXPECT_TRUE(noHost->OmitHost);
  EXPECT_EQ(noHost->String(), "http:/p");
}

TEST(ParseTest, ErrorTexts) {
  const std::pair<std::string, std::string> cases[] = {
      {"://x", R"(parse "://x": missing protocol scheme)"},
      {"http://h:8x/", R"(parse "http://h:8x/": invalid port ":8x" after host)"},
      {"http://[::1/", R"(parse "http://[::1/": missing ']' in host)"},
      {"http://h/%zz", R"(parse "http://h/%zz": invalid URL escape "%zz")"},
      {"http://h/%4", R"(parse "http://h/%4": invalid URL escape "%4")"},
      {"http://a b/", R"(parse "http://a b/": invalid character " " in host name)"},
      {"a:b/c:d", "" /* opaque: fine */},
      {"1a:b", R"(parse "1a:b": first path segment in URL cannot contain colon)"},
      {"http://h/\n", "parse \"http://h/\\n\": net/url: invalid control character in URL"},
      {"http://u%@h/", R"(parse "http://u%@h/": invalid URL escape "%")"},
      {"http://u^@h/", R"(parse "http://u^@h/": net/url: invalid userinfo)"},
      {"http://h/#%zz", R"(parse "http://h/#%zz": invalid URL escape "%zz")"},
  };
  for (const auto& [raw, want] : cases) {
    SCOPED_TRACE(raw);
    auto u = Parse(raw);
    if (want.empty()) {
      EXPECT_TRUE(u);
      continue;
    }
    ASSERT_FALSE(u);
    EXPECT_EQ(u.error().Text(), want);
    EXPECT_TRUE(u.error().Is<URLError>());
  }
}

// Without an authority, a path beginning with "//" is written so that it reads back as that path, never as a host.
TEST(URLTest, HostlessPathBeginningWithTwoSlashesStaysAPath) {
  struct Case {
    std::string scheme;
    bool omitHost;
    std::string path;
    std::string printed;
  } cases[] = {
      {"", false, "//evil.example/x", "/%2Fevil.example/x"},
      {"", false, "//", "/%2F"},
      {"http", true, "//evil.example/x", "http:/%2Fevil.example/x"},
      {"http", false, "//evil.example/x", "http:////evil.example/x"},
      {"", false, "/a//b", "/a//b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    URL u;
    u.Scheme = c.scheme;
    u.OmitHost = c.omitHost;
    u.Path = c.path;
    EXPECT_EQ(u.String(), c.printed);
    auto again = Parse(u.String());
    ASSERT_TRUE(again) << again.error().Text();
    EXPECT_EQ(again->Host, "");
    EXPECT_EQ(again->Path, c.path);
    EXPECT_EQ(again->String(), c.printed);
  }
  // A parsed URL whose host is dropped, as a next-page link is reduced to its path.
  auto link = Parse("https://api.example//evil.example/p?x=1");
  ASSERT_TRUE(link);
  link->Scheme.clear();
  link->Host.clear();
  EXPECT_EQ(link->String(), "/%2Fevil.example/p?x=1");
}

TEST(URLTest, HostPortRequestURIAndRedacted) {
  auto u = Parse("https://me:secret@[fe80::1]:8443/a%2Fb?x=1");
  ASSERT_TRUE(u);
  EXPECT_EQ(u->Hostname(), "fe80::1");
  EXPECT_EQ(u->Port(), "8443");
  EXPECT_EQ(u->RequestURI(), "/a%2Fb?x=1");
  EXPECT_EQ(u->Redacted(), "https://me:xxxxx@[fe80::1]:8443/a%2Fb?x=1");
  auto bare = Parse("http://h");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->RequestURI(), "/");
  EXPECT_EQ(bare->Port(), "");
}

TEST(URLTest, ResolveReference) {
  // RFC 3986 section 5.4 examples against http://a/b/c/d;p?q.
  const std::pair<std::string, std::string> cases[] = {
      {"g", "http://a/b/c/g"},       {"./g", "http://a/b/c/g"},   {"g/", "http://a/b/c/g/"},
      {"/g", "http://a/g"},          {"//g", "http://g"},         {"?y", "http://a/b/c/d;p?y"},
      {"g?y", "http://a/b/c/g?y"},   {"#s", "http://a/b/c/d;p?q#s"}, {"", "http://a/b/c/d;p?q"},
      {".", "http://a/b/c/"},        {"..", "http://a/b/"},       {"../g", "http://a/b/g"},
      {"../../../g", "http://a/g"},  {"g;x=1/../y", "http://a/b/c/y"},
      {"https://other/x", "https://other/x"},
  };
  auto base = Parse("http://a/b/c/d;p?q");
  ASSERT_TRUE(base);
  for (const auto& [ref, want] : cases) {
    auto got = base->Parse(ref);
    ASSERT_TRUE(got) << ref;
    EXPECT_EQ(got->String(), want) << ref;
  }
}

TEST(EscapeTest, QueryAndPath) {
  EXPECT_EQ(QueryEscape("a b&c=d/é~-_.*"), "a+b%26c%3Dd%2F%C3%A9~-_.%2A");
  EXPECT_EQ(PathEscape("a b/c?d"), "a%20b%2Fc%3Fd");
  EXPECT_EQ(*QueryUnescape("a+b%2Fc"), "a b/c");
  EXPECT_EQ(*PathUnescape("a+b%2Fc"), "a+b/c");
  // Escapes with hex digits of either case decode alike.
  const std::pair<std::string, std::string> unescaped[] = {
      {"%2f%c3%a9", "/\xC3\xA9"}, {"%2F%C3%A9", "/\xC3\xA9"}, {"%2f%C3%a9", "/\xC3\xA9"}, {"a%3db%3D%7e", "a=b=~"},
  };
  for (const auto& [escaped, text] : unescaped) {
    auto query = QueryUnescape(escaped);
    ASSERT_TRUE(query) << escaped << ": " << query.error().Text();
    EXPECT_EQ(*query, text) << escaped;
    auto path = PathUnescape(escaped);
    ASSERT_TRUE(path) << escaped << ": " << path.error().Text();
    EXPECT_EQ(*path, text) << escaped;
  }
  auto parsed = Parse("http://h/a%2fb%c3%a9?q=%2f");
  ASSERT_TRUE(parsed) << parsed.error().Text();
  EXPECT_EQ(parsed->Path, "/a/b\xC3\xA9");
  EXPECT_EQ(parsed->Query().Get("q"), "/");
  auto bad = QueryUnescape("x%G1");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().Text(), R"(invalid URL escape "%G1")");
  EXPECT_TRUE(bad.error().Is<EscapeError>());
}

TEST(EscapeTest, PathSegmentKeepsACallersTextInOneSegment) {
  const std::pair<std::string, std::string> kept[] = {
      {"a/b", "a%2Fb"},     {"../../v2/accounts/4711", "..%2F..%2Fv2%2Faccounts%2F4711"},
      {"a?x=1", "a%3Fx=1"}, {"a#b", "a%23b"},
      {"%2F", "%252F"},     {"a b;c,d", "a%20b%3Bc%2Cd"},
      {"...", "..."},       {"crn:v1:public:iam::a/1:x::", "crn:v1:public:iam::a%2F1:x::"},
      {"ann@example.test", "ann@example.test"}, {"ServiceId-1", "ServiceId-1"},
  };
  for (const auto& [text, want] : kept) {
    auto got = PathSegment(text);
    ASSERT_TRUE(got) << text;
    EXPECT_EQ(*got, want) << text;
    EXPECT_EQ(*PathUnescape(*got), text) << text;
  }
  for (const char* refused : {"", ".", ".."}) {
    auto got = PathSegment(refused);
    ASSERT_FALSE(got) << refused;
    ASSERT_TRUE(got.error().Is<SegmentError>()) << refused;
    EXPECT_EQ(got.error().As<SegmentError>()->Segment(), refused);
    EXPECT_EQ(got.error().Text(), std::string("Invalid identifier '") + refused + "'.");
    EXPECT_TRUE(SegmentPath("/apikeys/", refused, "/lock").error().Is<SegmentError>()) << refused;
  }
  EXPECT_EQ(*SegmentPath("/apikeys/", "a/../b", "/lock"), "/apikeys/a%2F..%2Fb/lock");
}

TEST(PathTest, CleanPathAndCleanRequestPath) {
  const std::pair<std::string, std::string> cleaned[] = {
      {"", "."},           {".", "."},         {"/", "/"},           {"//a//b/", "/a/b"},
      {"a/./b/../c", "a/c"}, {"/../a/..", "/"},  {"../../a", "../../a"}, {"a/../..", ".."},
      {"a/b/../../..", ".."}, {"/a?b/../c", "/c"}, {"..a/.b", "..a/.b"},
  };
  for (const auto& [in, want] : cleaned) EXPECT_EQ(CleanPath(in), want) << in;
  const std::pair<std::string, std::string> requests[] = {
      {"", "/"},
      {"v1//x/./y/", "/v1/x/y"},
      {"../..", "/"},
      {"/a/b?q=x/../y//z", "/a/b?q=x/../y//z"},
      {"/a/./b/#f/../g", "/a/b#f/../g"},
      {"a/..?", "/?"},
      {"?q", "/?q"},
  };
  for (const auto& [in, want] : requests) EXPECT_EQ(CleanRequestPath(in), want) << in;
}

TEST(ValuesTest, EncodeSortsNamesAndKeepsValueOrder) {
  Values v;
  v.Add("b", "2");
  v.Add("a", "1");
  v.Add("a", "3");
  v.Add("B", "x y");
  v.Add("a&b", "=");
  EXPECT_EQ(v.Encode(), "B=x+y&a=1&a=3&a%26b=%3D&b=2");
  EXPECT_EQ(v.Get("a"), "1");
  EXPECT_EQ(v.Get("none"), "");
  v.Set("a", "9");
  EXPECT_EQ(v.Encode(), "B=x+y&a=9&a%26b=%3D&b=2");
  v.Del("a");
  EXPECT_FALSE(v.Has("a"));
  EXPECT_EQ(Values().Encode(), "");
}

TEST(ValuesTest, ParseQuery) {
  auto v = ParseQuery("b=2&a=1&&a=3&c&d=x+y%21&=e");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->Encode(), "=e&a=1&a=3&b=2&c=&d=x+y%21");

  auto semi = ParseQuery("a=1;b=2&c=3");
  ASSERT_FALSE(semi);
  EXPECT_EQ(semi.error().Text(), "invalid semicolon separator in query");
  auto esc = ParseQuery("a=%zz&b=1");
  ASSERT_FALSE(esc);
  EXPECT_EQ(esc.error().Text(), R"(invalid URL escape "%zz")");

  auto u = Parse("http://h/?a=%zz&b=1;x&c=2");
  ASSERT_TRUE(u);
  EXPECT_EQ(u->Query().Encode(), "c=2");  // lenient: malformed pairs are dropped
}

}  // namespace
}  // namespace net::url
