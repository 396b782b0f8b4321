#include "document/Doc.h"
  #  include <Python.h>
