#include "app/MVSliderL.h"
