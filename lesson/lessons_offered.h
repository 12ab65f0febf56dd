// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lessons a school offers a pupil (the `lessons` setting): the catalogue's offered
// lessons, narrowed to the names listed. A choice with nothing offered under it is hidden
// in the choice dialogs, never greyed.

#include <array>
#include <string>
#include <vector>

#include "catalogue/lesson_catalogue.h"

namespace kotopen {

class LessonsOffered {
public:
    // Every lesson the catalogue offers.
    LessonsOffered();
    // Only those named: a catalogue name, or a beginning of names followed by '*'
    // ("easy-practice1-*"). Names that match no offered lesson go to `unknown`; a list
    // that leaves nothing offers everything, so that a slip in the file never leaves a
    // pupil without a lesson.
    LessonsOffered(const std::vector<std::string>& names, std::vector<std::string>* unknown);

    // A mode in which a row below the sets (a word list, the weak keys) has a lesson to
    // give: that mode, and every difficulty, shows for it even when the school offers no
    // set of the bank there, as a school that names only its word lists' lessons does.
    void OfferRowsIn(int mode);
    // Anything at all to choose.
    bool OffersAnything() const { return OffersDifficulty(0) || OffersDifficulty(1); }

    bool Offers(int difficulty, int mode, int problemSet) const;
    bool OffersDifficulty(int difficulty) const;
    bool OffersMode(int difficulty, int mode) const;
    bool OffersLesson(int number) const {
        return number >= 0 && number < kLessonNumbers && m_offered[static_cast<size_t>(number)];
    }

private:
    std::array<bool, kLessonNumbers> m_offered{};
    std::array<bool, 3> m_rowsIn{};  // by mode
};

}  // namespace kotopen
