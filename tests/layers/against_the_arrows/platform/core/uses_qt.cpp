// SPDX-License-Identifier: GPL-3.0-or-later
// The framework layer may not use Qt.
#include <QWidget>
#include <vector>
