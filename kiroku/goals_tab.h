// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// 目標: per class of the class list, each pupil's best level test this term and last term
// and their latest, against the class's goal, the pupils below the `below` speed first;
// the class's chart; the chosen pupil's speed over time on the level bands; who has had
// no lesson in the last days. The class report and the certificates as PDF, and the
// report on a printer.

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kiroku/background.h"
#include "kiroku/goal_data.h"
#include "kiroku/goal_pdf.h"
#include "query/lesson_store.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QSpinBox;
class QSplitter;
class QTableWidget;

namespace kotopen::kiroku {

class GoalsTab : public QWidget {
    Q_OBJECT
public:
    explicit GoalsTab(Background* background, QWidget* parent = nullptr);

    // The store read, and the school folder of its files, or the folder they were found in
    // (whose school folder's class list and settings are read with it).
    void SetStore(std::shared_ptr<query::LessonStore> store, const std::string& folder);
    // Where the school's class lists come from instead of the school folder (a district's
    // server), asked on the background thread; none: the school folder of `folder`.
    using SchoolReader = std::function<SchoolContext(std::int64_t nowUtc, const query::Cancel& cancel)>;
    void SetSchoolReader(SchoolReader reader);
    // The schools' and classes' goals side by side, shown above the class (a district's
    // server), asked on the background thread with the class lists.
    struct Compared {
        std::vector<std::string> headers;
        std::vector<std::vector<std::string>> rows;
    };
    using Comparer = std::function<Compared(const GoalQuestion& question, const query::Cancel& cancel)>;
    void SetComparer(Comparer comparer);
    QTableWidget* Comparison() const { return m_compare; }
    // Asks for the goals unless those shown are current.
    void Refresh();
    // The day taken as today (local date); by default the machine's.
    void SetToday(std::int64_t day);

    QComboBox* Classes() const { return m_classes; }
    QTableWidget* Table() const { return m_table; }
    QLabel* IdleList() const { return m_idle; }
    QLabel* Summary() const { return m_summary; }
    const GoalAnswer& Answer() const { return m_answer; }
    // The class shown, if any.
    const ClassGoals* Current() const;

signals:
    void Shown();

private:
    void Ask();
    void ShowClass();
    void ShowPupil();
    void SaveReport();
    void PrintReport();
    void SaveCertificates();
    PageTexts Texts() const;

    Background* m_background;
    JobSlot m_job;
    std::shared_ptr<query::LessonStore> m_store;
    std::string m_folder;
    SchoolReader m_reader;
    Comparer m_comparer;
    std::optional<std::int64_t> m_today;
    bool m_stale = true;
    SchoolContext m_school;
    GoalAnswer m_answer;

    QComboBox* m_classes;
    QSpinBox* m_idleDays;
    QDateEdit* m_since;
    QLabel* m_summary;
    QTableWidget* m_table;
    QTableWidget* m_compare;
    QSplitter* m_rows;
    bool m_compareSized = false;
    QWidget* m_classChart;
    QWidget* m_pupilChart;
    QLabel* m_idle;
    QLabel* m_state;
    QPushButton* m_report;
    QPushButton* m_print;
    QPushButton* m_certificates;
};

}  // namespace kotopen::kiroku
