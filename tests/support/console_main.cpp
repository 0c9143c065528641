// Entry of the console test programs: gtest's own, but a run that skipped
// tests says so to CTest.

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  return kivo::test::RunTestsReportingSkips();
}
