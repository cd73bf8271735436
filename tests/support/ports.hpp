// Loopback ports for tests.
#pragma once

namespace test_support {

/// A loopback port with nothing listening on it (bound once, then released).
int ClosedPort();

/// A close-on-exec socket listening on 127.0.0.1 at a port the system picks, which goes to `port`;
/// -1 when none can be had.
int ListenLoopback(int& port);

}  // namespace test_support
