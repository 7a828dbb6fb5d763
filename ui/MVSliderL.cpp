#include "ui/MVSliderL.h"
