// The hooks of the test records, written as the generator writes them.
#include "test_records.hpp"

namespace datatypes::testing {

// Each record writes itself in two steps and reads in the opposite direction. EncodeMembers lets
// the base append its members to the shared list first and then adds its own, while DecodeMember
// tries its own names first and passes a key it doesn't know to its base, until Entity has the
// last word. The bool of whichever step took the key travels back unchanged. A member has to
// appear in both methods of its record, or it is lost in one direction.
void Order::EncodeMembers(Members& out_) const {
  Entity::EncodeMembers(out_);
  Put(out_, "complexType", complexType);
  Put(out_, "orderContainers", orderContainers);
  Put(out_, "quantity", quantity);
  Put(out_, "notes", notes);
  Put(out_, "tag", tag);
}
bool Order::DecodeMember(std::string_view key_, const Source& in_, DecodeState& st_) {
  if (key_ == "complexType") return Take(in_, complexType, st_);
  if (key_ == "orderContainers") return Take(in_, orderContainers, st_);
  if (key_ == "quantity") return Take(in_, quantity, st_);
  if (key_ == "notes") return Take(in_, notes, st_);
  if (key_ == "tag") return Take(in_, tag, st_);
  return Entity::DecodeMember(key_, in_, st_);
}

void Order_Hardware::EncodeMembers(Members& out_) const {
  // Base members land in the list first, so it isn't in name order. JSON sorts later: blob is
  // added after complexType but stands before it in the text.
  Order::EncodeMembers(out_);
  Put(out_, "bootable", bootable);
  Put(out_, "tagCount", tagCount);
  Put(out_, "tags", tags);
}
bool Order_Hardware::DecodeMember(std::string_view key_, const Source& in_, DecodeState& st_) {
  if (key_ == "bootable") return Take(in_, bootable, st_);
  if (key_ == "tagCount") return Take(in_, tagCount, st_);
  if (key_ == "tags") return Take(in_, tags, st_);
  return Order::DecodeMember(key_, in_, st_);
}

void Order_Guest::EncodeMembers(Members& out_) const {
  Order_Hardware::EncodeMembers(out_);
  Put(out_, "blob", blob);
  Put(out_, "createDate", createDate);
  Put(out_, "price", price);
}
bool Order_Guest::DecodeMember(std::string_view key_, const Source& in_, DecodeState& st_) {
  if (key_ == "blob") return Take(in_, blob, st_);
  if (key_ == "createDate") return Take(in_, createDate, st_);
  if (key_ == "price") return Take(in_, price, st_);
  return Order_Hardware::DecodeMember(key_, in_, st_);
}

void Order_Guest_Upgrade::EncodeMembers(Members& out_) const {
  Order_Guest::EncodeMembers(out_);
  Put(out_, "ids", ids);
  Put(out_, "resource", resource);
}
bool Order_Guest_Upgrade::DecodeMember(std::string_view key_, const Source& in_, DecodeState& st_) {
  if (key_ == "ids") return Take(in_, ids, st_);
  if (key_ == "resource") return Take(in_, resource, st_);
  // The qualified call matters: an unqualified one would dispatch virtually back to this override
  // and recurse without end. On this record the key quantity passes four DecodeMember bodies
  // before Order takes it.
  return Order_Guest::DecodeMember(key_, in_, st_);
}

void Tag::EncodeMembers(Members& out_) const {
  Put(out_, "id", id);
  Put(out_, "name", name);
}
bool Tag::DecodeMember(std::string_view key_, const Source& in_, DecodeState& st_) {
  if (key_ == "id") return Take(in_, id, st_);
  if (key_ == "name") return Take(in_, name, st_);
  return Entity::DecodeMember(key_, in_, st_);
}

void Dns_Domain::EncodeMembers(Members& out_) const {
  Put(out_, "name", name);
  // Without kWriteAlways an absent or empty list writes no member, as with Order's notes. With it,
  // JSON shows null for absent and [] for empty, while XML-RPC still drops both.
  Put(out_, "resourceRecords", resourceRecords, kWriteAlways);
}
bool Dns_Domain::DecodeMember(std::string_view key_, const Source& in_, DecodeState& st_) {
  if (key_ == "name") return Take(in_, name, st_);
  if (key_ == "resourceRecords") return Take(in_, resourceRecords, st_);
  return Entity::DecodeMember(key_, in_, st_);
}

}  // namespace datatypes::testing
