// SPDX-License-Identifier: GPL-3.0-or-later
// Allowed: its own folder only.
#include "catalogue/lesson_modes.h"
