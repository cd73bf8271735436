// ldns linked into the executable: the table points at the linked functions.
#include "plugins/dravine/commands/dns/ldns_api.hpp"

namespace dravine::dns::detail {

// Builds the table from functions linked into the program, so nothing is loaded and this version
// never returns an error.
errs::Result<LdnsApi> BindLdns() {
  // The values are matched to LdnsApi's fields by position. Keep the order of the declaration:
  // rr_descriptor_maximum and rr_descriptor_minimum have the same signature, so swapping them
  // would still compile. A value left off the end would make the last field null.
  return LdnsApi{
      &::ldns_bget_token,           &::ldns_buffer_free,          &::ldns_buffer_new_frm_data,
      &::ldns_dname_compare,        &::ldns_dname_is_subdomain,   &::ldns_dname_label,
      &::ldns_dname_label_count,    &::ldns_dname_new_frm_str,    &::ldns_fget_token_l_st,
      &::ldns_get_errorstr_by_id,   &::ldns_get_rr_class_by_name, &::ldns_get_rr_type_by_name,
      &::ldns_rdf2str,              &::ldns_rdf_clone,            &::ldns_rdf_deep_free,
      &::ldns_rdf_get_type,         &::ldns_rdf_new_frm_str,      &::ldns_rr2str,
      &::ldns_rr_descript,          &::ldns_rr_descriptor_field_type, &::ldns_rr_descriptor_maximum,
      &::ldns_rr_descriptor_minimum, &::ldns_rr_free,             &::ldns_rr_get_type,
      &::ldns_rr_new_frm_fp_l,      &::ldns_rr_new_frm_str,       &::ldns_rr_owner,
      &::ldns_rr_rd_count,          &::ldns_rr_rdf,               &::ldns_rr_ttl,
      &::ldns_rr_type2str,
  };
}

}  // namespace dravine::dns::detail
