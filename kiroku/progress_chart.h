#pragma once
// Progress: a lesson's results over time, one line per machine or per name, with the
// lesson's best five from the profile for reference.

#include <QWidget>

#include <cstdint>
#include <vector>

#include "history/lesson_row.h"
#include "kiroku/profile_best_five.h"

class QChartView;
class QComboBox;

namespace kotopen::kiroku {

class ProgressChart : public QWidget {
    Q_OBJECT
public:
    explicit ProgressChart(QWidget* parent = nullptr);
    // The lessons to draw from (the chosen ones), and the records of the profile.
    void SetLessons(const std::vector<LessonRow>* rows, const std::vector<std::uint32_t>* chosen,
                    const std::vector<BestFive>* bestFive);
    // The lesson drawn: the most common among the chosen, unless the teacher picked one.
    void Redraw();

private:
    QComboBox* m_lesson;
    QComboBox* m_lines;
    QChartView* m_view;
    const std::vector<LessonRow>* m_rows = nullptr;
    const std::vector<std::uint32_t>* m_chosen = nullptr;
    const std::vector<BestFive>* m_bestFive = nullptr;
};

}  // namespace kotopen::kiroku
