// The slots of this folder's commands.
#include "plugins/dravine/commands/security/bind.hpp"

#include "plugins/dravine/commands/security/security.hpp"

namespace dravine::security {

// Fills the action table with one slot for each SSH key and SSL certificate command, under names
// such as "security-cert-add". The frame::Slot template makes every slot from the same deps, so a
// new command needs its type in security.hpp and a line here.
void Bind(ActionTable& table, const frame::Deps& deps) {
  table["security-sshkey-add"] = frame::Slot<KeyAddCommand>(deps);
  table["security-sshkey-edit"] = frame::Slot<KeyEditCommand>(deps);
  table["security-sshkey-list"] = frame::Slot<KeyListCommand>(deps);
  table["security-sshkey-print"] = frame::Slot<KeyPrintCommand>(deps);
  table["security-sshkey-remove"] = frame::Slot<KeyRemoveCommand>(deps);
  table["security-cert-add"] = frame::Slot<CertAddCommand>(deps);
  table["security-cert-download"] = frame::Slot<CertDownloadCommand>(deps);
  table["security-cert-edit"] = frame::Slot<CertEditCommand>(deps);
  table["security-cert-list"] = frame::Slot<CertListCommand>(deps);
  table["security-cert-remove"] = frame::Slot<CertRemoveCommand>(deps);
}

}  // namespace dravine::security
