// Loopback ports for tests.
#pragma once

namespace test_support {

/// A loopback port with nothing listening on it (bound once, then released).
int ClosedPort();

}  // namespace test_support
