// URLs and query strings: parsing, escaping, printing and form encoding.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/errs/errs.hpp"

namespace net::url {

/// A failed operation on a URL: the operation, the quoted URL and the cause, "parse \"x\": cause".
class URLError : public errs::ErrorBase {
 public:
  URLError(std::string op, std::string url, errs::Error cause)
      : op_(std::move(op)), url_(std::move(url)), cause_(std::move(cause)) {}
  std::string Error() const override;
  const errs::ErrorBase* Unwrap() const override { return &cause_.Base(); }

  const std::string& Op() const { return op_; }
  const std::string& URL() const { return url_; }
  const errs::Error& Cause() const { return cause_; }

 private:
  std::string op_;
  std::string url_;
  errs::Error cause_;
};

/// A malformed %-escape: "invalid URL escape \"%zz\"".
class EscapeError : public errs::ErrorBase {
 public:
  explicit EscapeError(std::string escape) : escape_(std::move(escape)) {}
  std::string Error() const override;

 private:
  std::string escape_;
};

/// A caller's text refused as one path segment: "", "." or "..", which a server reads as no segment,
/// the same folder or the one above. "Invalid identifier '..'."
class SegmentError : public errs::ErrorBase {
 public:
  explicit SegmentError(std::string segment) : segment_(std::move(segment)) {}
  std::string Error() const override;
  const std::string& Segment() const { return segment_; }

 private:
  std::string segment_;
};

/// A byte not allowed in a host name: "invalid character \" \" in host name".
class InvalidHostError : public errs::ErrorBase {
 public:
  explicit InvalidHostError(std::string chars) : chars_(std::move(chars)) {}
  std::string Error() const override;

 private:
  std::string chars_;
};

/// The user name and optional password of a URL.
class Userinfo {
 public:
  Userinfo() = default;
  explicit Userinfo(std::string username) : username_(std::move(username)) {}
  Userinfo(std::string username, std::string password)
      : username_(std::move(username)), password_(std::move(password)), passwordSet_(true) {}

  const std::string& Username() const { return username_; }
  /// The password and whether one is set.
  std::pair<std::string, bool> Password() const { return {password_, passwordSet_}; }
  /// "user" or "user:password", escaped.
  std::string String() const;

  friend bool operator==(const Userinfo&, const Userinfo&) = default;

 private:
  std::string username_;
  std::string password_;
  bool passwordSet_ = false;
};

/// Query parameters or form fields: name to values, names kept in ascending byte order.
class Values {
 public:
  using Map = std::map<std::string, std::vector<std::string>, std::less<>>;

  Values() = default;
  Values(std::initializer_list<Map::value_type> entries) : map_(entries) {}

  /// The first value of the name, or "".
  std::string Get(std::string_view name) const;
  /// Replaces the name's values with this one.
  void Set(const std::string& name, std::string value);
  /// Appends a value to the name.
  void Add(const std::string& name, std::string value);
  void Del(std::string_view name);
  bool Has(std::string_view name) const;

  /// "a=1&a=3&b=2": names in ascending byte order, values in order, both query-escaped.
  std::string Encode() const;

  bool empty() const { return map_.empty(); }
  std::size_t size() const { return map_.size(); }
  std::vector<std::string>& operator[](const std::string& name) { return map_[name]; }
  /// The values of the name, or nullptr.
  const std::vector<std::string>* Find(std::string_view name) const;
  Map::const_iterator begin() const { return map_.begin(); }
  Map::const_iterator end() const { return map_.end(); }
  const Map& map() const { return map_; }

  friend bool operator==(const Values&, const Values&) = default;

 private:
  Map map_;
};

/// A parsed URL. `Path` is decoded; `RawPath` is the original encoding when it differs from the
/// default one. Printing gives scheme:[//[userinfo@]host][/]path[?query][#fragment].
struct URL {
  std::string Scheme;                // lower case
  std::string Opaque;                // encoded opaque data (scheme:opaque)
  std::optional<Userinfo> User;      // user name and password
  std::string Host;                  // host or host:port
  std::string Path;                  // decoded path
  std::string RawPath;               // encoded path hint
  bool OmitHost = false;             // "scheme:/path" with no authority
  bool ForceQuery = false;           // a "?" with an empty query
  std::string RawQuery;              // encoded query, without "?"
  std::string Fragment;              // decoded fragment
  std::string RawFragment;           // encoded fragment hint

  std::string String() const;
  /// String with the password replaced by "xxxxx".
  std::string Redacted() const;
  std::string EscapedPath() const;
  std::string EscapedFragment() const;
  /// Host without port and without IPv6 brackets.
  std::string Hostname() const;
  /// The port digits, or "".
  std::string Port() const;
  /// The encoded path?query as sent in a request line ("/" for an empty path).
  std::string RequestURI() const;
  bool IsAbs() const { return !Scheme.empty(); }
  /// The query parsed leniently: malformed pairs are dropped.
  Values Query() const;

  /// Resolves a reference against this URL (RFC 3986 §5.2).
  URL ResolveReference(const URL& ref) const;
  /// Parses `ref` and resolves it against this URL.
  errs::Result<URL> Parse(std::string_view ref) const;

  /// Sets Path and RawPath from an encoded path.
  errs::Result<> SetPath(std::string_view escapedPath);
  /// Sets Fragment and RawFragment from an encoded fragment.
  errs::Result<> SetFragment(std::string_view escapedFragment);

  friend bool operator==(const URL&, const URL&) = default;
};

/// Parses an absolute or relative URL; errors are `URLError` with op "parse".
errs::Result<URL> Parse(std::string_view rawURL);
/// Parses the target of a request line: absolute URL or absolute path, no fragment.
errs::Result<URL> ParseRequestURI(std::string_view rawURL);

/// "localhost", an address of 127.0.0.0/8 or ::1 (a host as URL::Hostname gives it).
bool IsLoopbackHost(std::string_view host);
/// An IPv4 or IPv6 address rather than a name (a host as URL::Hostname gives it).
bool IsIPAddress(std::string_view host);

/// Whether what comes from the address can be trusted to be what its server sent: "https", or
/// "http" to a loopback host (a server of the same machine). Checked before downloads that run.
bool IsSecureOrLoopback(const URL& url);

/// Parses "a=1&b=2"; on a malformed pair the result is the error (the first one met).
errs::Result<Values> ParseQuery(std::string_view query);

/// Lexical cleaning of a slash-separated path: repeated slashes become one, "." elements go, ".."
/// removes the element before it (with none to remove it goes in a rooted path and stays in a
/// relative one), and a trailing slash goes. A rooted result keeps its leading "/"; an empty relative
/// result is ".".
std::string CleanPath(std::string_view path);
/// A path ready to follow a base URL: "/" in front and CleanPath over the text before the first "?"
/// or "#"; the query and fragment from there on are kept exactly as they are. "" gives "/".
std::string CleanRequestPath(std::string_view path);

/// Escapes for a query component: blank as "+", everything but letters, digits and -_.~ as %XX.
std::string QueryEscape(std::string_view s);
/// Reverses QueryEscape ("+" is a blank); a bad escape is an EscapeError.
errs::Result<std::string> QueryUnescape(std::string_view s);
/// Escapes for one path segment ("/" escaped, blank as %20).
std::string PathEscape(std::string_view s);
errs::Result<std::string> PathUnescape(std::string_view s);
/// A caller's text (an ID, a name, an e-mail address) as exactly one path segment: PathEscape of it, so
/// "/", "?", "#" and "%" cannot end the segment or the path; "", "." and ".." are a SegmentError. Every
/// request path that holds such a text builds it with this, from the text as given (never pre-escaped).
errs::Result<std::string> PathSegment(std::string_view s);
/// `prefix`, PathSegment of the text and `suffix`: SegmentPath("/apikeys/", id, "/lock").
errs::Result<std::string> SegmentPath(std::string_view prefix, std::string_view s, std::string_view suffix = {});

}  // namespace net::url
