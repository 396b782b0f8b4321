#include "core/Good.h"
