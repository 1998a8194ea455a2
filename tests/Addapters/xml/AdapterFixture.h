// The adapters' fixture lives in tests/support, shared with the other document adapters' tests.
#pragma once
#include "support/AdapterFixture.h"
