#include "views/DocView.h"
#include "auxiliary/Profiler.h"
