// Resolving a typed service ID name or UUID within the targeted account, its chooser, the account's
// bound-to CRN and the key-value display of one service ID.
#pragma once

#include <string>
#include <vector>

#include "api/service_ids.hpp"
#include "command_registry/context.hpp"
#include "common/errs/errs.hpp"
#include "common/text/value.hpp"
#include "configuration/core_config/repository.hpp"
#include "crn/crn.hpp"
#include "models/iam.hpp"
#include "terminal/ui.hpp"

namespace commands::iam::service_id {

/// As findServiceIDByNameOrUUID; a name that several service IDs share is the user's choice unless
/// `force`, with which it stays the MultipleServiceIDsError.
errs::Result<models::ServiceID> AttemptToGetServiceIDByNameOrUUID(terminal::UI& ui, api::ServiceIDRepository& repo,
                                                                  const core_config::Repository& config,
                                                                  const std::string& nameOrUUID, bool force);

/// With --service-id on the command line: the CRN of the service ID it names (--force as for
/// AttemptToGetServiceIDByNameOrUUID) set as the "serviceid_crn" parameter of a new credential.
errs::Result<> SetServiceIDCRNParameter(const command_registry::Context& context, terminal::UI& ui,
                                        api::ServiceIDRepository& repo, const core_config::Repository& config,
                                        text::Map& parameters);

/// The service ID with that UUID; when the service has none (a ModelNotFoundError), the one bound to
/// the account whose name is exactly the text: none is a ModelNotFoundError, several a
/// MultipleServiceIDsError. Any other failure of the fetch is returned as it is.
errs::Result<models::ServiceID> findServiceIDByNameOrUUID(api::ServiceIDRepository& repo,
                                                          const core_config::Repository& config,
                                                          const std::string& nameOrUUID);

/// The numbered chooser over a non-empty list.
errs::Result<models::ServiceID> ChooseServiceID(terminal::UI& ui, const std::vector<models::ServiceID>& serviceIDs);

/// The CRN the targeted account binds service IDs to.
crn::CRN GenerateBoundToCRN(const core_config::Repository& config);

/// Name, description, CRN, bound-to, version, locked and UUID as a two-column table.
void printServiceID(const models::ServiceID& serviceID, terminal::UI& ui);

}  // namespace commands::iam::service_id
