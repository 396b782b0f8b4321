#include "platform/Surface.h"
#include <SDL.h>
#include FT_FREETYPE_H
#include <vector>
