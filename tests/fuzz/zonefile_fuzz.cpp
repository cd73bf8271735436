// Fuzz harness: bytes as a zone file through the importer's reader. It reads from memory only: an
// attempt to open a file while it runs aborts. A few zone files read to known answers (the zone name, each
// record's host, type, data and TTL, the refusals); and the records of any file, written out again one to a
// line with their TTLs, read back to the same records.
#include <dlfcn.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "plugins/dravine/commands/dns/zonefile.hpp"

namespace {
bool parsing = false;

using FopenFunc = FILE* (*)(const char*, const char*);
FILE* Forward(const char* name, const char* path, const char* mode) {
  if (parsing) std::abort();
  auto real = reinterpret_cast<FopenFunc>(dlsym(RTLD_NEXT, name));
  return real(path, mode);
}

errs::Result<datatypes::Dns_Domain> read(std::string_view text) {
  parsing = true;
  auto zone = dravine::dns::parseFileContent(text);
  parsing = false;
  return zone;
}

// A record as the import creates it: "host type data ttl", and the preference of an MX record.
std::string shown(const datatypes::Dns_Domain_ResourceRecord& r) {
  std::string out = r.host.value_or("-") + " " + r.type.value_or("-") + " " + r.data.value_or("-") + " " +
                    (r.ttl ? std::to_string(*r.ttl) : "-");
  if (r.mxPriority) out += " pref " + std::to_string(*r.mxPriority);
  return out;
}

std::vector<std::string> shownAll(const datatypes::Dns_Domain& zone) {
  std::vector<std::string> out;
  if (zone.resourceRecords) {
    for (const auto& r : *zone.resourceRecords) out.push_back(shown(r));
  }
  return out;
}

struct Known {
  std::string_view text;
  std::string_view zone;               // "" when the file is refused
  std::vector<std::string> records;    // as shown(); for a refused file, the start of the error's text
};

bool knownAnswersHold() {
  const Known known[] = {
      {"$ORIGIN shop.test.\n@ 3600 IN SOA ns1 admin 1 2 3 4 5\n@ NS ns1.p.test.\nsub NS ns1.p.test.\n"
       "web 120 IN A 10.0.0.1\n@ MX 5 mail\nt TXT \"a\" \"b\"\n_sip._tcp 7 SRV 10 20 5060 sip\n",
       "shop.test",
       {"sub NS ns1.p.test. 3600", "web A 10.0.0.1 120", "@ MX mail.shop.test. 3600 pref 5", "t TXT a\" \"b 3600",
        "_sip._tcp SRV 10 20 5060 sip.shop.test. 7"}},
      {"$ORIGIN shop.test.\r\nw A 10.0.0.1\r\n", "shop.test.", {"w A 10.0.0.1 3600"}},
      {"$ORIGIN shop.test. \n$TTL 60\na.b AAAA ::1\n  CNAME web\n", "shop.test.", {"a.b AAAA ::1 60", "a.b CNAME web.shop.test. 60"}},
      {"$ORIGIN shop.test.\n$ORIGIN sub.shop.test.\nw 0 A 10.0.0.3\n", "shop.test", {"w.sub A 10.0.0.3 0"}},
      {"$ORIGIN shop.test.\n$INCLUDE other.db\nw A 10.0.0.1\n", "", {"dns: "}},
      {"$TTL 60\n$ORIGIN shop.test.\n", "", {"Unable to parse zone from BIND file."}},
      {"$ORIGIN shop.test.\nw A 10.0.0.1\nweb IN A 10.0.0\n", "", {"dns: "}},
      // TXT data: the strings as written, escapes kept (a decimal escape of a printable character as the
      // character), every quote off both ends (an escaped one too); one string without quotes is quoted.
      {"$ORIGIN shop.test.\nt TXT \"a\\\"b\" \"c\\\\d\" e\\065; x\nu TXT \"\"\nv TXT \"q\\\"\"\n", "shop.test",
       {"t TXT a\\\"b\" \"c\\\\d\" \"eA 3600", "u TXT  3600", "v TXT q\\ 3600"}},
      {"$ORIGIN shop.test.\nt TXT \"semi;colon\" (\"two\"\n \"lines\")\n", "shop.test",
       {"t TXT semi;colon\" \"two\" \"lines 3600"}},
      // Data in the generic form reads as written plainly, and must give every field of its type; a word
      // where the type belongs that names none is no record.
      {"$ORIGIN shop.test.\nw A \\# 4 0a000001\n_s._tcp SRV \\# 7 00010002000300\n", "shop.test",
       {"w A 10.0.0.1 3600", "_s._tcp SRV 1 2 3 . 3600"}},
      {"$ORIGIN shop.test.\nw A 10.0.0.1\n_s._tcp SRV 1 5000 \\# 2 abcd\n", "", {"dns: Syntax error, value expected: "}},
      {"$ORIGIN shop.test.\n_s._tcp SRV \\# 6 000100020003\n", "", {"dns: Syntax error, value expected: "}},
      {"$ORIGIN shop.test.\n@ MX \\# 2 0005\n", "", {"dns: Syntax error, value expected: "}},
      {"$ORIGIN shop.test.\nw A 10.0.0.1\nftp www\n", "", {"dns: Syntax error, could not parse the RR's type: \"www\""}},
      // Only a lone "@" is the origin; an owner that begins with it, or holds it escaped, is a name, its "@"
      // escaped in the host. A target that begins with it is a name too.
      {"$ORIGIN shop.test.\n@www IN A 10.0.0.1\n@.sub A 10.0.0.2\n\\064 A 10.0.0.3\nc CNAME @www\n@ A 10.0.0.4\n",
       "shop.test",
       {"\\@www A 10.0.0.1 3600", "\\@.sub A 10.0.0.2 3600", "\\@ A 10.0.0.3 3600", "c CNAME @www.shop.test. 3600",
        "@ A 10.0.0.4 3600"}},
      // Owners keep every dot; TTL units in either letter case.
      {"$ORIGIN shop.test.\n$TTL 2H\nx.y.z A 10.0.0.1\nw 1D2h A 10.0.0.2\n", "shop.test",
       {"x.y.z A 10.0.0.1 7200", "w A 10.0.0.2 93600"}},
  };
  for (const Known& k : known) {
    auto zone = read(k.text);
    if (k.zone.empty()) {
      if (zone || !zone.error().Text().starts_with(k.records.front())) return false;
      continue;
    }
    if (!zone || zone->name != k.zone || shownAll(*zone) != k.records) return false;
  }
  return true;
}

// Types whose data reads back as written.
const std::set<std::string> kRewritable = {"A", "AAAA", "CNAME", "NS", "MX", "PTR", "SRV", "DNAME"};

}  // namespace

extern "C" FILE* fopen(const char* path, const char* mode) { return Forward("fopen", path, mode); }
extern "C" FILE* fopen64(const char* path, const char* mode) { return Forward("fopen64", path, mode); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool known = knownAnswersHold();
  if (!known) std::abort();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto zone = read(bytes);
  if (!zone || !zone->resourceRecords) return 0;
  std::string rewritten = "$ORIGIN rewritten.test.\n";
  std::vector<std::string> want;
  for (const auto& record : *zone->resourceRecords) {
    if (!record.host || record.host->empty() || !record.type || !record.data || !record.ttl) std::abort();
    if (!kRewritable.contains(*record.type)) continue;
    rewritten += *record.host + " " + std::to_string(*record.ttl) + " IN " + *record.type + " ";
    if (record.mxPriority) rewritten += std::to_string(*record.mxPriority) + " ";
    rewritten += *record.data + "\n";
    want.push_back(shown(record));
  }
  auto again = read(rewritten);
  if (!again || shownAll(*again) != want) std::abort();
  return 0;
}
