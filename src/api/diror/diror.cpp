// The global search client and repository.
#include "api/diror/diror.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "api/clients/error_decoders.hpp"
#include "api/clients/service_clients.hpp"
#include "common/jsonrec/codec.hpp"
#include "common/paging/walk.hpp"
#include "common/rest/json.hpp"
#include "common/text/format.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"

namespace diror {
namespace {

// Searches for resources page by page and hands each page to a callback. The repository normalises
// the limits once, then a page reader posts the query with the current token, offset and page
// size, and the paging walk calls it until it yields no further token. The running item count is
// shared between reads and drives both the offset and the remaining limit. Sort names are checked
// against a fixed list, and a provider filter is sent only when it is not blank. Failed replies
// pass through the client's error handler, which condenses the service's error list into one
// message.
constexpr std::array<std::string_view, 5> kSortOptions = {"name", "type", "family", "region", "crn"};

constexpr const char* kSearchPath = "/v2/resources/search";

// The query is repeated with every page; the token is empty on the first request and afterwards is
// the one from the previous page.
struct searchPayload {
  std::string Query;
  std::string Token;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"query", &searchPayload::Query}, jsonrec::Field{"token", &searchPayload::Token}};
  }
};

struct searchPage {
  std::vector<Item> Items;
  std::string Token;
  bool MoreData = false;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"items", &searchPage::Items}, jsonrec::Field{"token", &searchPage::Token},
                           jsonrec::Field{"more_data", &searchPage::MoreData}};
  }
};

/// Decodes one UTF-8 code point at `at`, advancing it; an invalid byte counts as one non-space unit.
char32_t nextCodePoint(std::string_view s, size_t& at) {
  const auto byte = static_cast<unsigned char>(s[at]);
  // The leading bits give the sequence length: 0xE3 shifted right by 4 is 0xE, so 3 bytes. A stray
  // continuation byte matches no case and gives 0.
  size_t len = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 0;
  // Checks the length before the loop reads ahead, so a sequence cut off at the end of the text is
  // never read past its bounds.
  if (len == 0 || at + len > s.size()) {
    ++at;
    return 0xFFFD;
  }
  // The mask strips the length bits from the first byte. For E3 80 80 it keeps 0x3, and two steps
  // of six bits give 0x3000, the ideographic space.
  char32_t c = len == 1 ? byte : byte & (0x7F >> len);
  for (size_t i = 1; i < len; ++i) {
    const auto cont = static_cast<unsigned char>(s[at + i]);
    if ((cont >> 6) != 0x2) {
      // Skips only the first byte, so the byte that broke the sequence is examined again as a
      // possible start. Every path advances by at least one, which is what lets isBlank finish.
      ++at;
      return 0xFFFD;
    }
    c = (c << 6) | (cont & 0x3F);
  }
  at += len;
  return c;
}

bool isUnicodeSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

/// True when the text is empty or only white space.
bool isBlank(std::string_view s) {
  size_t at = 0;
  while (at < s.size()) {
    if (!isUnicodeSpace(nextCodePoint(s, at))) return false;
  }
  return true;
}

class searchRepository : public SearchRepository {
 public:
  searchRepository(std::shared_ptr<core_config::ReadWriter> config, std::shared_ptr<clients::APIClient> client)
      : config_(std::move(config)), client_(std::move(client)) {}

  // Collects everything through SearchWithOptions; the callback returns true so that it never
  // stops the walk. If a later page fails, the items gathered so far are dropped and only the
  // error is returned.
  errs::Result<std::vector<Item>> Search(const std::string& query) override {
    std::vector<Item> all;
    auto done = SearchWithOptions(
        query,
        [&all](const std::vector<Item>& items, bool) {
          all.insert(all.end(), items.begin(), items.end());
          return true;
        },
        SearchOptions{});
    if (!done) return errs::Fail(done.error());
    return all;
  }

  errs::Result<> SearchWithOptions(const std::string& query, const PageStep& step, SearchOptions options) override {
    // Negative values are treated as zero, which for the two limits means no limit of that kind.
    options.Offset = std::max<std::int64_t>(options.Offset, 0);
    options.TotalLimit = std::max<std::int64_t>(options.TotalLimit, 0);
    options.PageLimit = std::max<std::int64_t>(options.PageLimit, 0);
    // A page never needs to exceed the total: a total of 50 with pages of 100 gives pages of 50.
    // With no page limit the total is used, and if both are zero the page size stays zero.
    if (options.PageLimit == 0 || (options.TotalLimit > 0 && options.TotalLimit < options.PageLimit)) {
      options.PageLimit = options.TotalLimit;
    }
    const bool allProviders = isBlank(options.Provider);

    std::int64_t received = 0;
    // A page is asked for by its token, and its offset grows with every page: a non-empty token that
    // came back before points back to a page already read; an empty one leaves paging to the offset.
    paging::PageGuard guard([](std::string_view id, const text::Value& values) { return i18n::T(id, values); });
    const auto keyOf = [](const std::string& token) -> std::optional<std::string> {
      if (token.empty()) return std::nullopt;
      return token;
    };
    const auto readPage = [&](const std::string& token) -> errs::Result<std::optional<std::string>> {
      rest::Request request = rest::PostRequest(client_->url(kSearchPath));
      request.Body(rest::JSONBody(searchPayload{query, token}));
      // The offset counts items actually received, not items asked for. Starting at 5, after a
      // page of 7 the next request has offset 12, even if 10 were requested.
      request.Query("offset", std::to_string(options.Offset + received));

      const std::int64_t remaining = options.TotalLimit - received;
      // Shrinks the last page to what is left: a total of 25 with pages of 10 asks for 10, 10 and
      // 5. Without a total, remaining is zero or negative and the page limit applies unchanged.
      const std::int64_t pageSize = remaining > 0 ? std::min(remaining, options.PageLimit) : options.PageLimit;
      // A size of zero sends no limit parameter, which leaves the page size to the service.
      if (pageSize > 0) request.Query("limit", std::to_string(pageSize));

      if (!options.SortOption.empty()) {
        // An unknown sort name fails here on the first page, before any request is sent.
        auto sort = ParseSortOption(options.SortOption.String());
        if (!sort) return errs::Fail(sort.error());
        request.Query("sort", sort->String());
      }
      if (!allProviders) request.Query("provider", options.Provider);

      searchPage page;
      rest::JSONTarget<searchPage> target(page);
      auto sent = client_->SendRequest(request, &target);
      if (sent.Error) return errs::Fail(*sent.Error);

      const auto count = static_cast<std::int64_t>(page.Items.size());
      // The callback sees the page before the end checks, so it also receives an empty or final
      // page. Returning false ends the walk without an error.
      if (!step(page.Items, page.MoreData)) return std::nullopt;
      // An empty page stops the walk even when more data is announced, because the offset would
      // not move and the same request could repeat.
      if (count == 0 || !page.MoreData) return std::nullopt;
      // Stops once the total is reached, whatever the service says about more data: 20 received
      // plus 5 now meets a total of 25.
      if (options.TotalLimit > 0 && received + count >= options.TotalLimit) return std::nullopt;
      received += count;
      return std::move(page.Token);
    };
    return paging::Walk(guard, std::string(), keyOf, readPage);
  }

 private:
  std::shared_ptr<core_config::ReadWriter> config_;
  std::shared_ptr<clients::APIClient> client_;
};

std::string entry(const SearchError& err) {
  return text::Sprintf("{code: %s, message: %s, details: %s}", err.ErrorCode, err.Message, err.Details);
}

}  // namespace

// The match is exact, including case, so "Name" is refused. The error lists the accepted names in
// the order of kSortOptions.
errs::Result<SortOption> ParseSortOption(std::string_view text) {
  for (std::string_view option : kSortOptions) {
    if (option == text) return SortOption(std::string(option));
  }
  std::string valid;
  for (std::string_view option : kSortOptions) {
    if (!valid.empty()) valid += ", ";
    valid += option;
  }
  return errs::Fail(i18n::T("Unrecognized sort option '{{.Option}}'. Valid options are '{{.ValidOptions}}'.",
                            text::Map{{"Option", std::string(text)}, {"ValidOptions", valid}}));
}

errs::Error handleErrorResponse(int statusCode, std::string_view body) {
  SearchErrorResponse response;
  // A failed decode may have filled part of the response, so the list is cleared to make the raw
  // body the fallback.
  if (!jsonrec::Unmarshal(body, response)) response.Errors.reset();
  // Tests whether the list exists, not whether it has entries: an absent list keeps the raw body,
  // while an empty one goes on to ErrorListMessage.
  if (!response.Errors) return errors::NewServerError(statusCode, std::string(body));
  std::vector<std::string> entries;
  for (const auto& e : *response.Errors) entries.push_back(entry(e));
  return errors::NewServerError(statusCode, clients::ErrorListMessage(entries));
}

std::shared_ptr<clients::APIClient> NewSearchClient(std::shared_ptr<core_config::ReadWriter> config,
                                                    std::shared_ptr<rest::Client> restClient) {
  auto client = clients::NewAPIClient(std::move(restClient), config);
  clients::BindEndpoint(*client, config, &endpoints::EndpointLocator::DIROREndpoint);
  client->TokenProvider = clients::NewIAMTokenProviderFromConfig(config);
  // Replaces the error decoding for this client, so the errors returned by searchRepository carry
  // the condensed message.
  client->OnError = handleErrorResponse;
  return client;
}

std::shared_ptr<SearchRepository> NewSearchRepository(std::shared_ptr<core_config::ReadWriter> config,
                                                      std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<searchRepository>(std::move(config), std::move(client));
}

}  // namespace diror
