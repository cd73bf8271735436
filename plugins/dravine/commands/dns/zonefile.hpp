// Zone files in the master-file format: the zone name of the first "$ORIGIN" line and the records
// to create, read with ldns one record at a time.
#pragma once

#include <string>
#include <string_view>

#include "common/errs/errs.hpp"
#include "infra/datatypes/records/dns.hpp"

namespace dravine::dns {

/// The zone (its `name`) and, in file order, the records to create (`host`, `type`, `data`, `ttl`,
/// and `mxPriority` for MX). The start-of-authority record and the apex name servers are left out.
/// CR LF reads as LF, but for the zone name: a first line that ends in CR keeps its final dot. "$INCLUDE",
/// owners outside the zone, a TTL that is negative or beyond 32 bits, a "(" never closed and a ")" that closes none are parse errors; no file is opened.
/// A parse error reads "dns: <reason>: \"<token>\" at line: <line>:<column>".
errs::Result<datatypes::Dns_Domain> parseFileContent(std::string_view content);

}  // namespace dravine::dns
