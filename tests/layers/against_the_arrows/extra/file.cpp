// SPDX-License-Identifier: GPL-3.0-or-later
// A folder the table does not name.
#include <string>
