// TEMPORARY until the codec's decoder is merged.
#include "stores/HrirToWav.h"
__attribute__((weak)) int hrirToWav (const char*, const char*) { return 1; }
