// The fakes are header-only; this unit keeps the support library non-empty
// before any test server is compiled into it.
#include "FakeSocket.h"
