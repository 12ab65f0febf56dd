#pragma once
// The pupils' program may not use the teacher's view.
#include "kiroku/lesson_text.h"
