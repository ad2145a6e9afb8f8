#include "qm32_ini.h"
