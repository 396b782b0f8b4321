#include "scripting/Bridge.h"
#include "search/FindBar.h"
#include <cups/cups.h>
#include <cairo/cairo-pdf.h>
