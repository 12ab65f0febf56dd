// Allowed: its own folder only.
#include "catalogue/lesson_modes.h"
