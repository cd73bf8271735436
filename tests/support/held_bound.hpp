// The fixture of tests that turn on the bound of held records: the bound and its counts belong to the
// process, so each test ends with the bound off and both counts cleared, whatever it asserted.
#pragma once

#include <gtest/gtest.h>

#include "common/paging/held_items.hpp"

namespace test_support {

class HeldBoundTest : public ::testing::Test {
 protected:
  void TearDown() override {
    paging::BoundHeld(false);
    paging::SetHeld({});
  }
};

}  // namespace test_support
