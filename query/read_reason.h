#pragma once
// Why a history file was not read, told to a teacher in Japanese.

#include <string>

#include "history/history_reader.h"

namespace kotopen::query {

std::string ReasonText(const HistoryFailure& failure);

}  // namespace kotopen::query
