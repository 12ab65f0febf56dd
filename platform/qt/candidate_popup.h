#pragma once
// The input method's candidate list: a small list under the answer box, the chosen
// candidate highlighted. It never takes the focus.

#include <QFrame>
#include <vector>

#include "platform/core/c_string.h"

class QLabel;

namespace kotopen {

class CandidatePopup : public QFrame {
public:
    CandidatePopup();
    // Shows the page of the list that holds the selected candidate, its top-left
    // corner at globalPos.
    void ShowList(const std::vector<CString>& candidates, int selected, const QFont& font, QPoint globalPos);

private:
    std::vector<QLabel*> m_rows;
};

}  // namespace kotopen
