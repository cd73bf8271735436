# Included by CTest after each test program's entries are listed. The entries below wait long by design
# (a whole minute of a silent server; a proxy handshake through child processes; a TLS handshake's 10 s): a high cost starts them
# first in a run without earlier timings, instead of the run ending on them. CTest passes over a name that
# is not one of this folder's entries.
set_tests_properties(
  e2e_tests.BadInputTest.AServerThatNeverAnswersEndsTheCommandAfterAMinute
  src_net_tests.NtlmProxySwitch
  e2e_tests.HandshakeTimeoutTest.TheCoresClientStopsAtTheHandshakeLimit
  e2e_tests.PluginHandshakeTimeoutTest.APluginsClientStopsAtTheHandshakeLimit
  e2e_tests.DvHandshakeTimeoutTest.TheInfrastructureSessionStopsAtTheHandshakeLimit
  PROPERTIES COST 1000)
