// What every manager shares: the page size, the bounded page loop and the manager's own errors.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "common/errs/errs.hpp"
#include "common/paging/held_items.hpp"
#include "common/paging/walk.hpp"
#include "common/text/value.hpp"
#include "infra/datatypes/box.hpp"
#include "infra/datatypes/record.hpp"

namespace managers {

/// Records a call of every list read page by page.
inline constexpr std::int64_t ResultPageSize = 100;

/// The most pages one list read takes before it stops with an error (an API that ignores the
/// offset would repeat its page forever). A build setting, changed by tests.
std::int64_t PageLimit();
void SetPageLimit(std::int64_t pages);

/// A manager's own error: the message translated with its placeholders filled.
errs::Error ManagerError(std::string_view message, const text::Value& values = text::Value());

/// The error of a list read that reached the page limit.
errs::Error PageLimitError();

/// The flag or text that an API call answered dropped, its error kept.
template <class T>
errs::Result<> Dropped(const errs::Result<T>& result) {
  if (!result) return std::unexpected(result.error());
  return {};
}

/// A wire name given as a template argument ("Location").
template <std::size_t N>
struct WireName {
  char text[N];
  constexpr WireName(const char (&name)[N]) { std::copy_n(name, N, text); }  // NOLINT: implicit
  constexpr std::string_view view() const { return {text, N - 1}; }
};

/// A record read for one member only, for listings that keep only what they show: the record's type name
/// (as the API names it, so that decoding errors read as for the whole record) and the member's wire name;
/// every other member of the reply is skipped.
template <WireName Type, WireName Member, class M>
struct OneMemberRecord : datatypes::Entity {
  M member;

  static constexpr std::string_view kTypeName = Type.view();
  std::string_view TypeName() const override { return kTypeName; }
  bool DecodeMember(std::string_view key_, const datatypes::Source& in_, datatypes::DecodeState& st_) override {
    return key_ == Member.view() && datatypes::Take(in_, member, st_);
  }
};

/// Records read for one text member, or for one link to another such record.
template <WireName Type, WireName Member>
using OneText = OneMemberRecord<Type, Member, std::optional<std::string>>;
template <WireName Type, WireName Member, class Next>
using OneLink = OneMemberRecord<Type, Member, datatypes::Box<Next>>;
/// A tag reference read for its tag's name.
using ListedTagReference = OneLink<"Tag_Reference", "tag", OneText<"Tag", "name">>;
/// A billing item of type `Item` read for the user name of whoever ordered it.
template <WireName Item>
using ListedBillingItem =
    OneLink<Item, "orderItem",
            OneLink<"Billing_Order_Item", "order", OneLink<"Billing_Order", "userRecord", OneText<"User_Customer", "username">>>>;

/// A list member read for the number of its items, for listings that show only the count: absent when the
/// list is absent or null. Each item is decoded as `Item` (the record the API names, read for the members the
/// mask asks for) and dropped, so that a value of the wrong kind reads as it does for the whole list.
template <class Item>
struct ItemCount {
  std::optional<std::uint64_t> count;
};

template <class Item>
bool Take(const datatypes::Source& in, ItemCount<Item>& member, datatypes::DecodeState& st) {
  if (in.IsNull()) {
    member.count.reset();
    return true;
  }
  if (in.kind() != datatypes::Value::Kind::Array) {
    st.Mismatch(in, "list");
    return true;
  }
  std::uint64_t items = 0;
  datatypes::Items each(in);
  datatypes::Source item = in;
  while (each.Next(item)) {
    Item read{};
    datatypes::FromValue(item, read, st);
    ++items;
  }
  member.count = items;
  return true;
}

/// Reads a list page by page: page p with Limit ResultPageSize and Offset p × ResultPageSize on a copy of
/// `handle` (its Page), until a page comes back empty (a null page is empty), handing each page's records to
/// `take` as it arrives. A failing page, one that is no list, and a `take` that fails end the read with
/// its error. Pages are named by their offset, so none points back: the page guard bounds their count.
template <class T, class H, class Read, class Take>
errs::Result<> ReadPages(const H& handle, Read read, Take take) {
  paging::PageGuard guard({}, PageLimit());
  bool readFailed = false;
  auto walked = paging::Walk(
      guard, std::int64_t{0}, [](std::int64_t) -> std::optional<std::string> { return std::nullopt; },
      [&](std::int64_t page) -> errs::Result<std::optional<std::int64_t>> {
        errs::Result<std::vector<T>> records = read(handle.Page(ResultPageSize, page * ResultPageSize));
        if (!records) {
          readFailed = true;
          return std::unexpected(records.error());
        }
        if (records->empty()) return std::nullopt;
        if constexpr (std::is_void_v<decltype(take(*records))>) {
          take(*records);
        } else if (auto taken = take(*records); !taken) {
          readFailed = true;
          return std::unexpected(taken.error());
        }
        return page + 1;
      });
  if (!walked) return std::unexpected(readFailed ? walked.error() : PageLimitError());
  return {};
}

/// Reads a whole list as ReadPages does, its pages joined in order. A failing page gives its error and
/// nothing read; so does a list that would pass the bound of held records (the joined list is a
/// paging::HeldList).
template <class T, class H, class Read>
errs::Result<std::vector<T>> ReadAllPages(const H& handle, Read read) {
  paging::HeldList<T> all;
  auto done = ReadPages<T>(handle, read, [&all](std::vector<T>& records) -> errs::Result<> {
    return all.Append(std::move(records));
  });
  if (!done) return std::unexpected(done.error());
  return std::move(all).Take();
}

}  // namespace managers
