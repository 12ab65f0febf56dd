// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application: a single instance that runs the lesson window for its whole life.

#include "platform/core/app.h"
#include "platform/core/instance_lock.h"

namespace kotopen {

class CLessonApp : public CWinApp {
public:
    BOOL InitInstance() override;
    int ExitInstance() override;

    InstanceLock m_hMutex;
};

}  // namespace kotopen
