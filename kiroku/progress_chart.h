// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Progress: one lesson's results over time. The class (the lessons the filter chose) is
// drawn as its average per day with its spread around it; the teacher picks the
// machines or pupils to draw as lines of their own, in colours that stay apart, also
// for colour-blind eyes, and the chart says how many are not drawn. The lesson's best
// five from the profile are drawn for reference.

#include <QWidget>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kiroku/background.h"
#include "kiroku/profile_best_five.h"
#include "query/lesson_store.h"

class QChartView;
class QComboBox;
class QLabel;
class QListView;
class QStandardItemModel;

namespace kotopen::kiroku {

class ChartLegend;

class ProgressChart : public QWidget {
    Q_OBJECT
public:
    explicit ProgressChart(Background* background, QWidget* parent = nullptr);
    void SetBestFive(const std::vector<BestFive>* bestFive) { m_bestFive = bestFive; }
    // The lessons to draw from; asked for when Refresh is called.
    void SetStore(std::shared_ptr<query::LessonStore> store, const query::LessonFilter& filter);
    // Asks for the chart's totals unless they are those shown.
    void Refresh();

    // The lines drawn of the machines or pupils, and those not drawn.
    int LinesDrawn() const { return m_drawn; }
    int LinesNotDrawn() const { return m_notDrawn; }
    QChartView* View() const { return m_view; }

    // The colours of the picked lines, each with a dash of its own after the first round.
    static const std::vector<QColor>& Palette();

signals:
    void Drawn();

private:
    struct Totals;
    void Ask();
    static void MakePickItems(Totals& t);
    void Draw(Totals& t);

    Background* m_background;
    JobSlot m_job;
    std::shared_ptr<query::LessonStore> m_store;
    query::LessonFilter m_filter;
    bool m_stale = true;
    bool m_lessonPicked = false;  // by the teacher, else the most played one
    std::set<std::string> m_picked;
    const std::vector<BestFive>* m_bestFive = nullptr;
    int m_drawn = 0;
    int m_notDrawn = 0;

    QComboBox* m_lesson;
    QComboBox* m_lines;
    QListView* m_picks;  // of thousands of machines or pupils, at once
    QStandardItemModel* m_pickList;
    QLabel* m_note;
    QChartView* m_view;
    ChartLegend* m_legend;
};

}  // namespace kotopen::kiroku
