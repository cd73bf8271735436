// Loading ldns by its soname (a build setting) and binding the functions the zone-file reader uses.
#include "plugins/dravine/commands/dns/ldns_api.hpp"

#include "common/dynlib/dynlib.hpp"

#ifndef TC_LDNS_SONAME
// Used only when the build sets no name of its own. The number in a soname marks the library's
// binary interface, so it has to go with the ldns headers from which LdnsApi takes its signatures.
#define TC_LDNS_SONAME "libldns.so.3"
#endif

namespace dravine::dns::detail {

// Opens ldns at run time and fills the whole function table, or returns the error and no table at
// all. Ldns keeps the result in a static, so this runs once per process and a failure is
// remembered too, not tried again.
errs::Result<LdnsApi> BindLdns() {
  auto lib = dynlib::Library::Open(TC_LDNS_SONAME);
  if (!lib) return errs::Fail(lib.error());
  LdnsApi api{};
  // Each line pairs a field with a symbol name. The signature comes from the field and the symbol
  // is found by its text, so the compiler cannot notice a name that belongs to another function. A
  // field added to LdnsApi needs a line here, or it stays null from the initialization above.
  const errs::Result<> checks[] = {
      lib->Bind(api.bget_token, "ldns_bget_token"),
      lib->Bind(api.buffer_free, "ldns_buffer_free"),
      lib->Bind(api.buffer_new_frm_data, "ldns_buffer_new_frm_data"),
      lib->Bind(api.dname_compare, "ldns_dname_compare"),
      lib->Bind(api.dname_is_subdomain, "ldns_dname_is_subdomain"),
      lib->Bind(api.dname_label, "ldns_dname_label"),
      lib->Bind(api.dname_label_count, "ldns_dname_label_count"),
      lib->Bind(api.dname_new_frm_str, "ldns_dname_new_frm_str"),
      lib->Bind(api.fget_token_l_st, "ldns_fget_token_l_st"),
      lib->Bind(api.get_errorstr_by_id, "ldns_get_errorstr_by_id"),
      lib->Bind(api.get_rr_class_by_name, "ldns_get_rr_class_by_name"),
      lib->Bind(api.get_rr_type_by_name, "ldns_get_rr_type_by_name"),
      lib->Bind(api.rdf2str, "ldns_rdf2str"),
      lib->Bind(api.rdf_clone, "ldns_rdf_clone"),
      lib->Bind(api.rdf_deep_free, "ldns_rdf_deep_free"),
      lib->Bind(api.rdf_get_type, "ldns_rdf_get_type"),
      lib->Bind(api.rdf_new_frm_str, "ldns_rdf_new_frm_str"),
      lib->Bind(api.rr2str, "ldns_rr2str"),
      lib->Bind(api.rr_descript, "ldns_rr_descript"),
      lib->Bind(api.rr_descriptor_field_type, "ldns_rr_descriptor_field_type"),
      lib->Bind(api.rr_descriptor_maximum, "ldns_rr_descriptor_maximum"),
      lib->Bind(api.rr_descriptor_minimum, "ldns_rr_descriptor_minimum"),
      lib->Bind(api.rr_free, "ldns_rr_free"),
      lib->Bind(api.rr_get_type, "ldns_rr_get_type"),
      lib->Bind(api.rr_new_frm_fp_l, "ldns_rr_new_frm_fp_l"),
      lib->Bind(api.rr_new_frm_str, "ldns_rr_new_frm_str"),
      lib->Bind(api.rr_owner, "ldns_rr_owner"),
      lib->Bind(api.rr_rd_count, "ldns_rr_rd_count"),
      lib->Bind(api.rr_rdf, "ldns_rr_rdf"),
      lib->Bind(api.rr_ttl, "ldns_rr_ttl"),
      lib->Bind(api.rr_type2str, "ldns_rr_type2str"),
  };
  // All the binds have run by now; one missing symbol is enough to refuse the table, so callers
  // need not test single pointers.
  if (auto failed = dynlib::FirstFailure(checks); !failed) return errs::Fail(failed.error());
  return api;
}

}  // namespace dravine::dns::detail
