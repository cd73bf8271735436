// How long the end-to-end harness waits for a state it observes (a child's end, a line on a screen, a record,
// a server's start): only a hang reaches it, never a slow machine. A Windows client under Wine, on two cores
// that a busy loop shares with eight tests at once, takes seconds to start, and a run with a plug-in's child
// copy twice that.
#pragma once

#include <chrono>

namespace test_support {

inline constexpr std::chrono::seconds kHangLimit{300};

}  // namespace test_support
