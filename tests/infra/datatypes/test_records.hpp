// Hand-written records in the generated shape, for the runtime's tests: an order chain three bases
// deep, a tag, and a domain whose resourceRecords is always written in JSON.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "infra/datatypes/record.hpp"

namespace datatypes::testing {

// These records give the codecs one chain of four types and two single records to work on, with
// scalars, lists, nested records and a bare Entity as members. Each struct overrides the same
// three hooks, through which code holding only an Entity can name, write and fill the record.
// Every member starts absent, which is a different state from present but empty.
struct Tag;

struct Order : Entity {
  std::optional<std::string> complexType;
  // Order is still incomplete at this point, so List must accept an element type that is completed
  // later; a std::optional<Order> would not compile here.
  List<Order> orderContainers;
  std::optional<std::int64_t> quantity;
  List<std::string> notes;
  // Tag is only declared so far, which rules out std::optional<Tag>.
  Box<Tag> tag;

  // A decoding error starts its field path with this text, as in Container_Product_Order.quantity.
  static constexpr std::string_view kTypeName = "Container_Product_Order";
  std::string_view TypeName() const override { return kTypeName; }
  void EncodeMembers(Members& out_) const override;
  bool DecodeMember(std::string_view key_, const Source& in_, DecodeState& st_) override;
};

struct Order_Hardware : Order {
  std::optional<bool> bootable;
  std::optional<std::uint64_t> tagCount;
  List<Tag> tags;

  static constexpr std::string_view kTypeName = "Container_Product_Order_Hardware_Server";
  // Needed although the base has one: the inherited override would return Order's kTypeName, not
  // the one that hides it here.
  std::string_view TypeName() const override { return kTypeName; }
  void EncodeMembers(Members& out_) const override;
  bool DecodeMember(std::string_view key_, const Source& in_, DecodeState& st_) override;
};

struct Order_Guest : Order_Hardware {
  std::optional<Bytes> blob;
  std::optional<Time> createDate;
  // Reads from 12.5 as well as from the quoted "12.50", and is written as the number 12.5.
  std::optional<Float64> price;

  static constexpr std::string_view kTypeName = "Container_Product_Order_Virtual_Guest";
  std::string_view TypeName() const override { return kTypeName; }
  void EncodeMembers(Members& out_) const override;
  bool DecodeMember(std::string_view key_, const Source& in_, DecodeState& st_) override;
};

struct Order_Guest_Upgrade : Order_Guest {
  List<std::int64_t> ids;
  // Only presence survives: {"whatever":[1]} is read without error and written back as {}.
  Box<Entity> resource;

  static constexpr std::string_view kTypeName = "Container_Product_Order_Virtual_Guest_Upgrade";
  std::string_view TypeName() const override { return kTypeName; }
  void EncodeMembers(Members& out_) const override;
  bool DecodeMember(std::string_view key_, const Source& in_, DecodeState& st_) override;
};

struct Tag : Entity {
  std::optional<std::int64_t> id;
  std::optional<std::string> name;

  static constexpr std::string_view kTypeName = "Tag";
  std::string_view TypeName() const override { return kTypeName; }
  void EncodeMembers(Members& out_) const override;
  bool DecodeMember(std::string_view key_, const Source& in_, DecodeState& st_) override;
};

struct Dns_Domain : Entity {
  std::optional<std::string> name;
  List<Tag> resourceRecords;

  static constexpr std::string_view kTypeName = "Dns_Domain";
  std::string_view TypeName() const override { return kTypeName; }
  void EncodeMembers(Members& out_) const override;
  bool DecodeMember(std::string_view key_, const Source& in_, DecodeState& st_) override;
};

}  // namespace datatypes::testing
