#include "MRControl_32.h"
