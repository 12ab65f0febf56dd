// The framework layer may not use Qt.
#include <QWidget>
#include <vector>
