#include <gtest/gtest.h>

#include "support/VersionRules.h"

TEST(VersionRules, Placeholder) { SUCCEED(); }
