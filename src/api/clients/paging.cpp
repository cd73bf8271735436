// Page envelopes and the identity service's next-page path.
#include "api/clients/paging.hpp"

#include "api/clients/lookups.hpp"
#include "common/text/strings.hpp"
#include "i18n/i18n.hpp"
#include "net/url/url.hpp"

namespace clients {

namespace {

// The envelope of a body where an object holds a key twice, read from its parsed value (which keeps each
// key once, with its last value).
Envelope readParsed(std::string_view body, std::string_view nextKey, std::string_view listKey) {
  Envelope envelope;
  auto parsed = jsonrec::Parse(body);
  if (!parsed || !parsed->is_object()) return envelope;
  // Keys match as the JSON records do: an exact match first, else one that differs only in letter case.
  auto find = [&](std::string_view key) -> jsonrec::Json* {
    if (auto it = parsed->find(key); it != parsed->end()) return &*it;
    for (auto it = parsed->begin(); it != parsed->end(); ++it) {
      if (text::EqualFoldASCII(it.key(), key)) return &*it;
    }
    return nullptr;
  };
  if (const auto* next = find(nextKey); next != nullptr && next->is_string()) envelope.Next = next->get<std::string>();
  // The list is moved out of the parsed page: a page holds thousands of records.
  if (auto* list = find(listKey); list != nullptr) envelope.List = std::move(*list);
  return envelope;
}

}  // namespace

Envelope ReadEnvelope(std::string_view body, std::string_view nextKey, std::string_view listKey) {
  auto envelope = ScanEnvelope(body, nextKey, listKey);
  return envelope ? std::move(*envelope) : Envelope{};
}

errs::Result<Envelope> ScanEnvelope(std::string_view body, std::string_view nextKey, std::string_view listKey) {
  Envelope envelope;
  auto scanned = jsonrec::Scan(body);
  if (!scanned) return errs::Fail(scanned.error());
  if (!scanned->Object) return envelope;
  if (scanned->DuplicateKeys) return readParsed(body, nextKey, listKey);
  // Keys match as the JSON records do: an exact match first, else one that differs only in letter case.
  auto find = [&](std::string_view key) -> const jsonrec::Scanned::Member* {
    for (const auto& member : scanned->Members) {
      if (member.Key == key) return &member;
    }
    for (const auto& member : scanned->Members) {
      if (text::EqualFoldASCII(member.Key, key)) return &member;
    }
    return nullptr;
  };
  if (const auto* next = find(nextKey); next != nullptr && next->Value.starts_with('"')) {
    (void)jsonrec::FromScanned(next->Value, envelope.Next);
  }
  if (const auto* list = find(listKey); list != nullptr) envelope.ListBytes = list->Value;
  return envelope;
}

errs::Result<ScannedPage> ScanPage(std::string_view body, std::string_view nextKey, std::string_view listKey,
                                   const std::function<bool(jsonrec::detail::Cursor&)>& list) {
  ScannedPage page;
  // How well the member read so far matches: 0 none, 1 but for letter case, 2 exactly. The first of the best
  // matches counts, as ScanEnvelope's look-up finds it.
  auto matching = [](std::string_view key, std::string_view wanted) {
    return key == wanted ? 2 : text::EqualFoldASCII(key, wanted) ? 1 : 0;
  };
  int listMatch = 0, nextMatch = 0;
  auto read = jsonrec::ReadChecked(body, [&](std::string_view key, jsonrec::detail::Cursor& c) {
    if (const int match = matching(key, listKey); match > listMatch) {
      listMatch = match;
      return list(c);
    }
    if (const int match = matching(key, nextKey); match > nextMatch) {
      nextMatch = match;
      page.Next.clear();
      if (c.Peek() == '"') {
        jsonrec::detail::ReadString(c, page.Next);
        return true;
      }
    }
    jsonrec::detail::SkipValue(c);
    return true;
  });
  if (!read) return errs::Fail(read.error());
  page.Object = read->Object;
  page.HasList = listMatch > 0;
  page.ReadApart = read->DuplicateKeys || read->Stopped;
  return page;
}

namespace detail {

std::string IAMNextPath(std::string_view currentPath, const std::string& token) {
  if (token.empty()) return "";
  auto parsed = net::url::Parse(currentPath);
  if (!parsed) return "";
  net::url::Values query = parsed->Query();
  query.Set("pagetoken", token);
  parsed->RawQuery = query.Encode();
  return parsed->String();
}

errs::Error MissingListError() {
  static const errs::Error kErr = [] {
    auto parsed = jsonrec::Parse("");
    return parsed ? errs::New("unexpected end of JSON input") : parsed.error();
  }();
  return kErr;
}

}  // namespace detail

errs::Result<std::string> RequestURL(rest::Request& request) {
  auto built = request.Build();
  if (!built) return errs::Fail(built.error());
  return std::move(built->URL);
}

std::string RegionQuery(std::string_view separator, const std::string& region) {
  if (region.empty()) return {};
  return std::string(separator) + "region=" + net::url::QueryEscape(region);
}

errs::Result<std::string> DomainSegment(std::string_view domain) {
  auto segment = net::url::PathSegment(domain);
  if (!segment) {
    return errs::Fail(i18n::T("Invalid domain '{{.Domain}}'.", text::Map{{"Domain", std::string(domain)}}));
  }
  return segment;
}

errs::Result<std::string> TemplateSegment(std::string_view id) {
  auto segment = net::url::PathSegment(id);
  if (!segment) return errs::Fail(i18n::T("Invalid template ID '{{.ID}}'.", text::Map{{"ID", std::string(id)}}));
  return segment;
}

errs::Result<std::string> QueryPath(const std::string& path, const QueryValues& query) {
  rest::Request request = rest::GetRequest(path);
  for (const auto& [name, value] : query) request.Query(name, value);
  return RequestURL(request);
}

}  // namespace clients
