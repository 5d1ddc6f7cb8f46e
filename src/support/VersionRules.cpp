#include "support/VersionRules.h"
