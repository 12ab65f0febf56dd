/*
 * Ties the about box to its dialog resource; CDialog supplies the behaviour.
 */
#include "app/about_dlg.h"

#include "res/resource_ids.h"

namespace kotopen {

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}

}  // namespace kotopen
