// URL parsing, printing and reference resolution (RFC 3986 §5.2).
#include "net/url/url.hpp"

#include <algorithm>

#include "common/text/format.hpp"
#include "common/text/strings.hpp"
#include "net/socket/socket.hpp"
#include "net/url/escape_internal.hpp"

namespace net::url {

using detail::Encoding;

std::string URLError::Error() const { return text::Sprintf("%s %q: %s", op_, url_, cause_.Text()); }

std::string Userinfo::String() const {
  // Escaping turns ':' and '@' inside the name or password into %3A and %40, so parseAuthority
  // finds the same separators again.
  std::string s = detail::Escape(username_, Encoding::UserPassword);
  // Tests the flag, not the text: an empty password that was set still prints its colon, as
  // "user:".
  if (passwordSet_) s += ":" + detail::Escape(password_, Encoding::UserPassword);
  return s;
}

namespace {

bool containsCTLByte(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) {
    auto b = static_cast<unsigned char>(c);
    return b < ' ' || b == 0x7f;
  });
}

struct SchemeSplit {
  std::string scheme;
  std::string_view rest;
};

errs::Result<SchemeSplit> getScheme(std::string_view raw) {
  for (std::size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) continue;
    if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.') {
      if (i == 0) return SchemeSplit{"", raw};
      continue;
    }
    if (c == ':') {
      if (i == 0) return errs::Fail("missing protocol scheme");
      return SchemeSplit{std::string(raw.substr(0, i)), raw.substr(i + 1)};
    }
    return SchemeSplit{"", raw};
  }
  return SchemeSplit{"", raw};
}

// Takes the port with its colon. Both "" and a bare ":" pass, since all_of is true for no digits.
bool validOptionalPort(std::string_view port) {
  if (port.empty()) return true;
  if (port[0] != ':') return false;
  return std::all_of(port.begin() + 1, port.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool validUserinfo(std::string_view s) {
  for (char c : s) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) continue;
    switch (c) {
      case '-': case '.': case '_': case ':': case '~': case '!': case '$': case '&': case '\'':
      case '(': case ')': case '*': case '+': case ',': case ';': case '=': case '%': case '@':
        continue;
      default:
        return false;
    }
  }
  return true;
}

// Returns the decoded host with its brackets and port still in place; splitHostPort takes them
// apart later.
errs::Result<std::string> parseHost(std::string_view host) {
  if (host.starts_with('[')) {
    auto close = host.rfind(']');
    if (close == std::string_view::npos) return errs::Fail("missing ']' in host");
    std::string_view colonPort = host.substr(close + 1);
    if (!validOptionalPort(colonPort)) return errs::Fail(text::Sprintf("invalid port %q after host", colonPort));
    // The zone starts at the first "%25" before the bracket and has looser escape rules, so three
    // parts are decoded separately: "[fe80::1%25en0]:80" is cut into "[fe80::1", "%25en0" and
    // "]:80", and becomes "[fe80::1%en0]:80".
    auto zone = host.substr(0, close).find("%25");
    if (zone != std::string_view::npos) {
      auto h1 = detail::Unescape(host.substr(0, zone), Encoding::Host);
      if (!h1) return errs::Fail(h1.error());
      auto h2 = detail::Unescape(host.substr(zone, close - zone), Encoding::Zone);
      if (!h2) return errs::Fail(h2.error());
      auto h3 = detail::Unescape(host.substr(close), Encoding::Host);
      if (!h3) return errs::Fail(h3.error());
      return *h1 + *h2 + *h3;
    }
  } else if (auto colon = host.rfind(':'); colon != std::string_view::npos) {
    std::string_view colonPort = host.substr(colon);
    if (!validOptionalPort(colonPort)) return errs::Fail(text::Sprintf("invalid port %q after host", colonPort));
  }
  return detail::Unescape(host, Encoding::Host);
}

errs::Result<> parseAuthority(std::string_view authority, URL& u) {
  // The last '@' ends the userinfo, so in "a@b@h" the host is "h" and the user name "a@b".
  auto at = authority.rfind('@');
  auto host = parseHost(at == std::string_view::npos ? authority : authority.substr(at + 1));
  if (!host) return errs::Fail(host.error());
  u.Host = std::move(*host);
  if (at == std::string_view::npos) return {};
  std::string_view userinfo = authority.substr(0, at);
  if (!validUserinfo(userinfo)) return errs::Fail("net/url: invalid userinfo");
  // The first colon separates, so "u:p:q" has the password "p:q". The cut comes before unescaping,
  // so an escaped %3A in the name does not split it.
  auto colon = userinfo.find(':');
  if (colon == std::string_view::npos) {
    auto name = detail::Unescape(userinfo, Encoding::UserPassword);
    if (!name) return errs::Fail(name.error());
    u.User = Userinfo(std::move(*name));
    return {};
  }
  auto name = detail::Unescape(userinfo.substr(0, colon), Encoding::UserPassword);
  if (!name) return errs::Fail(name.error());
  auto password = detail::Unescape(userinfo.substr(colon + 1), Encoding::UserPassword);
  if (!password) return errs::Fail(password.error());
  u.User = Userinfo(std::move(*name), std::move(*password));
  return {};
}

errs::Result<URL> parse(std::string_view raw, bool viaRequest) {
  if (containsCTLByte(raw)) return errs::Fail("net/url: invalid control character in URL");
  if (raw.empty() && viaRequest) return errs::Fail("empty url");
  URL u;
  if (raw == "*") {
    u.Path = "*";
    return u;
  }
  auto split = getScheme(raw);
  if (!split) return errs::Fail(split.error());
  u.Scheme = text::ToLowerASCII(split->scheme);
  std::string_view rest = split->rest;

  if (rest.ends_with('?') && std::count(rest.begin(), rest.end(), '?') == 1) {
    u.ForceQuery = true;
    rest.remove_suffix(1);
  } else if (auto q = rest.find('?'); q != std::string_view::npos) {
    u.RawQuery = std::string(rest.substr(q + 1));
    rest = rest.substr(0, q);
  }

  if (!rest.starts_with('/')) {
    if (!u.Scheme.empty()) {
      // With a scheme but no slash, as in "mailto:x", the rest is kept undecoded and Path stays
      // empty.
      u.Opaque = std::string(rest);
      return u;
    }
    if (viaRequest) return errs::Fail("invalid URI for request");
    // Catches text such as "1a:b", where getScheme found no scheme although the first segment has
    // a colon. String puts "./" before such a path so that it can be parsed again.
    if (rest.substr(0, rest.find('/')).find(':') != std::string_view::npos) {
      return errs::Fail("first path segment in URL cannot contain colon");
    }
  }

  if ((!u.Scheme.empty() || (!viaRequest && !rest.starts_with("///"))) && rest.starts_with("//")) {
    std::string_view authority = rest.substr(2);
    rest = {};
    if (auto slash = authority.find('/'); slash != std::string_view::npos) {
      rest = authority.substr(slash);
      authority = authority.substr(0, slash);
    }
    if (auto r = parseAuthority(authority, u); !r) return errs::Fail(r.error());
  } else if (!u.Scheme.empty() && rest.starts_with('/')) {
    u.OmitHost = true;
  }
  if (auto r = u.SetPath(rest); !r) return errs::Fail(r.error());
  return u;
}

// Merges a reference path into a base path and removes dot segments.
std::string resolvePath(std::string_view base, std::string_view ref) {
  std::string full;
  if (ref.empty()) {
    full = base;
  } else if (ref[0] != '/') {
    auto slash = base.rfind('/');
    full = std::string(base.substr(0, slash == std::string_view::npos ? 0 : slash + 1)) + std::string(ref);
  } else {
    full = ref;
  }
  if (full.empty()) return "";

  // While a rooted path is built, dst holds an extra leading slash, because the empty element
  // before the first '/' is added like any other. "/a/b/../d" grows to "//a/b", drops back to
  // "//a" and becomes "//a/d"; the erase at the end gives "/a/d".
  std::string dst = "/";
  bool first = true;
  std::string_view remaining = full;
  std::string_view elem;
  bool found = true;
  while (found) {
    auto slash = remaining.find('/');
    found = slash != std::string_view::npos;
    elem = found ? remaining.substr(0, slash) : remaining;
    remaining = found ? remaining.substr(slash + 1) : std::string_view();
    if (elem == ".") {
      first = false;
      continue;
    }
    if (elem == "..") {
      std::string str = dst.substr(1);
      auto index = str.rfind('/');
      dst = "/";
      if (index == std::string::npos) {
        // Nothing is left to go up from, so the next element must follow the initial slash
        // directly, without a second one.
        first = true;
      } else {
        dst += str.substr(0, index);
      }
    } else {
      if (!first) dst += '/';
      dst += elem;
      first = false;
    }
  }
  // A final dot segment names a folder, so "/a/b/.." ends as "/a/" rather than "/a".
  if (elem == "." || elem == "..") dst += '/';
  if (dst.size() > 1 && dst[1] == '/') dst.erase(0, 1);
  return dst;
}

// Cuts at the last colon only if digits or nothing follow. "[::1]:80" gives "::1" and "80"; in
// "[::1]" the text after the last colon is "1]", so there is no port.
std::pair<std::string, std::string> splitHostPort(std::string_view hostPort) {
  std::string_view host = hostPort;
  std::string_view port;
  auto colon = host.rfind(':');
  if (colon != std::string_view::npos && validOptionalPort(host.substr(colon))) {
    port = host.substr(colon + 1);
    host = host.substr(0, colon);
  }
  if (host.starts_with('[') && host.ends_with(']')) host = host.substr(1, host.size() - 2);
  return {std::string(host), std::string(port)};
}

}  // namespace

// The fragment is cut off first, so a '?' or '/' in it cannot be read as query or path. An empty
// one, as in "a#", is dropped and does not print again.
errs::Result<URL> Parse(std::string_view rawURL) {
  std::string_view withoutFragment = rawURL;
  std::string_view fragment;
  bool hasFragment = false;
  if (auto hash = rawURL.find('#'); hash != std::string_view::npos) {
    withoutFragment = rawURL.substr(0, hash);
    fragment = rawURL.substr(hash + 1);
    hasFragment = true;
  }
  auto u = parse(withoutFragment, false);
  if (!u) return errs::Fail(errs::Make<URLError>("parse", std::string(withoutFragment), u.error()));
  if (!hasFragment || fragment.empty()) return u;
  if (auto r = u->SetFragment(fragment); !r) {
    return errs::Fail(errs::Make<URLError>("parse", std::string(rawURL), r.error()));
  }
  return u;
}

// Does not split at '#': the byte stays in the path or query it stands in.
errs::Result<URL> ParseRequestURI(std::string_view rawURL) {
  auto u = parse(rawURL, true);
  if (!u) return errs::Fail(errs::Make<URLError>("parse", std::string(rawURL), u.error()));
  return u;
}

errs::Result<> URL::SetPath(std::string_view escapedPath) {
  auto path = detail::Unescape(escapedPath, Encoding::Path);
  if (!path) return errs::Fail(path.error());
  Path = std::move(*path);
  // RawPath is filled only if the default escaping would lose the original spelling. "/a%2Fb"
  // decodes to "/a/b", which prints without the escape, so the original is kept. On a failed
  // decode both fields keep their old values.
  RawPath = detail::Escape(Path, Encoding::Path) == escapedPath ? std::string() : std::string(escapedPath);
  return {};
}

errs::Result<> URL::SetFragment(std::string_view escapedFragment) {
  auto frag = detail::Unescape(escapedFragment, Encoding::Fragment);
  if (!frag) return errs::Fail(frag.error());
  Fragment = std::move(*frag);
  RawFragment = detail::Escape(Fragment, Encoding::Fragment) == escapedFragment ? std::string()
                                                                                : std::string(escapedFragment);
  return {};
}

std::string URL::EscapedPath() const {
  // RawPath is only a hint. If Path was changed directly, the decoded hint no longer equals it and
  // the default escaping is used.
  if (!RawPath.empty() && detail::ValidEncoded(RawPath, Encoding::Path)) {
    auto p = detail::Unescape(RawPath, Encoding::Path);
    if (p && *p == Path) return RawPath;
  }
  // Path mode would escape this to "%2A", and the special target "*" would be lost.
  if (Path == "*") return "*";
  return detail::Escape(Path, Encoding::Path);
}

std::string URL::EscapedFragment() const {
  if (!RawFragment.empty() && detail::ValidEncoded(RawFragment, Encoding::Fragment)) {
    auto f = detail::Unescape(RawFragment, Encoding::Fragment);
    if (f && *f == Fragment) return RawFragment;
  }
  return detail::Escape(Fragment, Encoding::Fragment);
}

std::string URL::String() const {
  std::string buf;
  if (!Scheme.empty()) {
    buf += Scheme;
    buf += ':';
  }
  if (!Opaque.empty()) {
    buf += Opaque;
  } else {
    bool authority = false;  // "//" written: what follows up to the path is the host
    if (!Scheme.empty() || !Host.empty() || User) {
      // OmitHost counts only while there is neither host nor user; once one of them is set, the
      // "//" is needed again.
      if (!(OmitHost && Host.empty() && !User)) {
        if (!Host.empty() || !Path.empty() || User) {
          buf += "//";
          authority = true;
        }
        if (User) {
          buf += User->String();
          buf += '@';
        }
        if (!Host.empty()) buf += detail::Escape(Host, Encoding::Host);
      }
    }
    std::string path = EscapedPath();
    // Separates a relative path from the host: Host "h" with Path "p" prints "//h/p", not "//hp".
    if (!path.empty() && path[0] != '/' && !Host.empty()) buf += '/';
    // Without an authority a path beginning with "//" would read as one: its second slash is written
    // escaped, which reads back as the same path.
    if (!authority && path.starts_with("//")) path.replace(1, 1, "%2F");
    if (buf.empty()) {
      std::string_view firstSegment = std::string_view(path).substr(0, path.find('/'));
      if (firstSegment.find(':') != std::string_view::npos) buf += "./";
    }
    buf += path;
  }
  if (ForceQuery || !RawQuery.empty()) {
    buf += '?';
    buf += RawQuery;
  }
  if (!Fragment.empty()) {
    buf += '#';
    buf += EscapedFragment();
  }
  return buf;
}

std::string URL::Redacted() const {
  URL copy = *this;
  // Works on a copy, so the URL itself keeps its password. The user name stays visible, and no
  // password is added where none was set.
  if (copy.User && copy.User->Password().second) copy.User = Userinfo(copy.User->Username(), "xxxxx");
  return copy.String();
}

std::string URL::Hostname() const { return splitHostPort(Host).first; }

std::string URL::Port() const { return splitHostPort(Host).second; }

std::string URL::RequestURI() const {
  std::string result = Opaque;
  if (result.empty()) {
    result = EscapedPath();
    if (result.empty()) result = "/";
  } else if (result.starts_with("//")) {
    // An opaque part that starts with "//" carries its own host, so the scheme is put back to form
    // an absolute target.
    result = Scheme + ":" + result;
  }
  if (ForceQuery || !RawQuery.empty()) result += "?" + RawQuery;
  return result;
}

// Starts from a copy of the reference and fills in from the base what it lacks. The paths are
// joined in escaped form, so that a "%2F" is not taken for a separator.
URL URL::ResolveReference(const URL& ref) const {
  URL out = ref;
  if (ref.Scheme.empty()) out.Scheme = Scheme;
  // A reference with its own scheme, host or user keeps its own path; only the dot segments are
  // removed.
  if (!ref.Scheme.empty() || !ref.Host.empty() || ref.User) {
    (void)out.SetPath(resolvePath(ref.EscapedPath(), ""));
    return out;
  }
  if (!ref.Opaque.empty()) {
    out.User.reset();
    out.Host.clear();
    out.Path.clear();
    return out;
  }
  // An empty path keeps the base's query only if the reference has none of its own. "#f" keeps
  // both path and query, "?x=1" replaces the query, and a bare "?" clears it.
  if (ref.Path.empty() && !ref.ForceQuery && ref.RawQuery.empty()) {
    out.RawQuery = RawQuery;
    if (ref.Fragment.empty()) {
      out.Fragment = Fragment;
      out.RawFragment = RawFragment;
    }
  }
  out.Host = Host;
  out.User = User;
  (void)out.SetPath(resolvePath(EscapedPath(), ref.EscapedPath()));
  return out;
}

errs::Result<URL> URL::Parse(std::string_view ref) const {
  // The qualifier is needed: inside the class, plain Parse would find this method instead of the
  // free function.
  auto parsed = url::Parse(ref);
  if (!parsed) return parsed;
  return ResolveReference(*parsed);
}

bool IsLoopbackHost(std::string_view host) {
  if (host == "localhost") return true;
  unsigned char buf[16];
  const int size = socket::ParseAddress(std::string(host), buf);
  if (size == 4) return buf[0] == 127;
  if (size == 16) {
    static constexpr unsigned char kLoop[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    return std::equal(buf, buf + 16, kLoop);
  }
  return false;
}

bool IsIPAddress(std::string_view host) {
  unsigned char buf[16];
  return socket::ParseAddress(std::string(host), buf) != 0;
}

bool IsSecureOrLoopback(const URL& url) {
  // "https" alone is not enough: "https:/x" parses with an empty host and is refused.
  if (url.Scheme == "https") return !url.Host.empty();
  return url.Scheme == "http" && IsLoopbackHost(url.Hostname());
}

}  // namespace net::url
