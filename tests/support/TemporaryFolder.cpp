#include "support/TemporaryFolder.h"
