#pragma once
// The teacher's view: the chosen history files, one filter for every tab, and the six
// tabs (lessons, progress, weak keys, best five, class, export).

#include <QMainWindow>

#include <string>
#include <vector>

#include "history/history_reader.h"
#include "kiroku/lesson_filter.h"
#include "kiroku/profile_best_five.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QTabWidget;
class QTableView;
class QTableWidget;

namespace kotopen::kiroku {

class BestFiveTab;
class LessonsModel;
class ProgressChart;
class WeakKeysTab;

class KirokuWindow : public QMainWindow {
    Q_OBJECT
public:
    // An empty folder: this machine's own history, or the class folder it writes to.
    explicit KirokuWindow(const std::string& folder);

    void OpenFolder(const std::string& folder);
    QTabWidget* Tabs() const { return m_tabs; }

private:
    QWidget* MakeLessonsTab();
    QWidget* MakeClassTab();
    QWidget* MakeExportTab();
    void Load(const std::vector<std::string>& files, const QString& source);
    void FillFilterChoices();
    void ApplyFilter();
    void ShowWeakKeys();
    void ChooseFolder();
    void ExportCsv();

    HistoryReader m_reader;
    std::vector<BestFive> m_bestFive;
    LessonFilter m_filter;
    std::vector<std::uint32_t> m_chosen;
    bool m_filling = false;

    QTabWidget* m_tabs;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QComboBox* m_host;
    QComboBox* m_name;
    QComboBox* m_lesson;
    QLabel* m_count;
    LessonsModel* m_model;
    QTableView* m_table;
    ProgressChart* m_progress;
    WeakKeysTab* m_weakKeys;
    BestFiveTab* m_bestFiveTab;
    QLabel* m_classSource;
    QTableWidget* m_classFiles;
    QLabel* m_exportState;
};

}  // namespace kotopen::kiroku
