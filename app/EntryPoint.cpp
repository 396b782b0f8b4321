#include "app/EntryPoint.h"

int RunEntryPoint(int, char**) { return 18; }
