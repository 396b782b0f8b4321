#include "core/Good.h"
#include "gui/Widget.h"
