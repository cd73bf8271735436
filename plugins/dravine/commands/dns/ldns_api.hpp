// The ldns functions the zone-file reader calls, bound when a zone file is first read: ldns and the
// libcrypto it needs are not part of every start of the client.
#pragma once

#include <ldns/ldns.h>

#include "common/errs/errs.hpp"

namespace dravine::dns {

struct LdnsApi {
  decltype(&::ldns_bget_token) bget_token;
  decltype(&::ldns_buffer_free) buffer_free;
  decltype(&::ldns_buffer_new_frm_data) buffer_new_frm_data;
  decltype(&::ldns_dname_compare) dname_compare;
  decltype(&::ldns_dname_is_subdomain) dname_is_subdomain;
  decltype(&::ldns_dname_label) dname_label;
  decltype(&::ldns_dname_label_count) dname_label_count;
  decltype(&::ldns_dname_new_frm_str) dname_new_frm_str;
  decltype(&::ldns_fget_token_l_st) fget_token_l_st;
  decltype(&::ldns_get_errorstr_by_id) get_errorstr_by_id;
  decltype(&::ldns_get_rr_class_by_name) get_rr_class_by_name;
  decltype(&::ldns_get_rr_type_by_name) get_rr_type_by_name;
  decltype(&::ldns_rdf2str) rdf2str;
  decltype(&::ldns_rdf_clone) rdf_clone;
  decltype(&::ldns_rdf_deep_free) rdf_deep_free;
  decltype(&::ldns_rdf_get_type) rdf_get_type;
  decltype(&::ldns_rdf_new_frm_str) rdf_new_frm_str;
  decltype(&::ldns_rr2str) rr2str;
  decltype(&::ldns_rr_descript) rr_descript;
  decltype(&::ldns_rr_descriptor_field_type) rr_descriptor_field_type;
  decltype(&::ldns_rr_descriptor_maximum) rr_descriptor_maximum;
  decltype(&::ldns_rr_descriptor_minimum) rr_descriptor_minimum;
  decltype(&::ldns_rr_free) rr_free;
  decltype(&::ldns_rr_get_type) rr_get_type;
  decltype(&::ldns_rr_new_frm_fp_l) rr_new_frm_fp_l;
  decltype(&::ldns_rr_new_frm_str) rr_new_frm_str;
  decltype(&::ldns_rr_owner) rr_owner;
  decltype(&::ldns_rr_rd_count) rr_rd_count;
  decltype(&::ldns_rr_rdf) rr_rdf;
  decltype(&::ldns_rr_ttl) rr_ttl;
  decltype(&::ldns_rr_type2str) rr_type2str;
};

/// The bound functions, loaded once per process. Error: "dns: ldns is not available: <reason>".
errs::Result<const LdnsApi*> Ldns();

namespace detail {
/// The table: ldns opened by its soname on POSIX systems (ldns_api_posix.cpp), the linked functions on
/// Windows (ldns_api_windows.cpp).
errs::Result<LdnsApi> BindLdns();
}  // namespace detail

}  // namespace dravine::dns
