#include <Python.h>
#include "app/AppMain.h"
