#pragma once
// The amount edit belongs to the window framework now; this name stays for the
// windows that still include it from here.
#include "forms/EditAngka.h"
