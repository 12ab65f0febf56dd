// The engine may not use the lesson window.
#include "catalogue/lesson_catalogue.h"
#include "window/lesson_dlg.h"
