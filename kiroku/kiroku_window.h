// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The teacher's view: the chosen history files, one filter for every tab, and the six
// tabs (lessons, progress, weak keys, best five, class, export), each a class of its own
// that the window only assembles and wires. The window shows at once; the files are
// read in the background with a progress bar and a cancel, and each tab asks the store
// for what it shows when it is looked at.

#include <QMainWindow>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kiroku/background.h"
#include "kiroku/pickers.h"
#include "kiroku/profile_best_five.h"
#include "query/lesson_store.h"
#include "query/pupil_attribution.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace kotopen::kiroku {

class BestFiveTab;
class ClassTab;
class ExportTab;
class GoalsTab;
class LessonsTab;
class ProgressChart;
class RosterTab;
class SettingsTab;
class WeakKeysTab;
class WordListsTab;

class KirokuWindow : public QMainWindow {
    Q_OBJECT
public:
    // An empty folder: this machine's own history, or the class folder it writes to. A
    // server (a district's, as a libpq service): its lessons instead, `school` chosen.
    explicit KirokuWindow(const std::string& folder, const std::string& server = {}, const std::string& school = {});
    ~KirokuWindow() override;

    // A folder of history files, a single file, or a school folder (its history/, placed
    // by its class lists).
    void OpenFolder(const std::string& folder);
    QTabWidget* Tabs() const { return m_tabs; }
    // Whether files are being read (the progress bar shows).
    bool Loading() const;
    // The filter the tabs show now.
    const query::LessonFilter& Filter() const { return m_filter; }

signals:
    // The files were read (or the reading was cancelled) and the filter's choices filled.
    void Loaded();
    // The lessons table shows the current filter's count and first page.
    void LessonsShown();

private:
    struct Reading;
    void StartReading(const std::string& folder);
    void FinishReading(Reading reading);
    // The pickers' choices; those made in the background when they come with the files.
    void FillNames(std::optional<ChoiceList> made = std::nullopt);
    // Asks for the names typed on `machine`, and shows them if it is still chosen.
    void LearnNames(const std::string& machine);
    static Choices NameChoices(const std::vector<std::string>& names);
    void FillGrades();
    void FillClasses();
    void FillPupils(std::optional<ChoiceList> made = std::nullopt);
    query::PupilChoice PupilChoiceNow() const;
    // The school years the period spans: the pupil pickers follow them.
    query::SchoolYears PeriodYears() const;
    void ApplyFilter();
    void RefreshCurrentTab();
    void ChooseSchool();

    Background* m_background;
    std::shared_ptr<query::LessonStore> m_store;
    std::string m_schoolFolder;  // of the files read, for the school's own tabs
    std::string m_server;        // a district's server read instead of files
    std::string m_schoolAsked;   // the school to choose once the server is read
    std::string m_reading;       // what StartReading was given last
    std::shared_ptr<const query::PupilAttribution> m_who;  // by its class lists
    query::SchoolPupils m_pupils;
    ChoiceList m_everyPupil;  // every pupil's choice, made in the background
    query::SchoolYears m_pickerYears;  // those the pupil pickers were filled for
    std::vector<BestFive> m_bestFive;
    query::LessonFilter m_filter;
    std::optional<query::Day> m_firstDay, m_lastDay;
    // The names typed on each machine (sorted), "" for every machine: a machine's own are
    // asked for when it is first chosen, as a school's thousands of machines' names at
    // once would cost every pair of them.
    std::map<std::string, std::vector<std::string>> m_namesByHost;
    bool m_filling = false;
    JobSlot m_readJob;
    std::shared_ptr<query::Cancel> m_stopReading;
    JobSlot m_choicesJob;
    JobSlot m_namesJob;

    QTabWidget* m_tabs;
    QLabel* m_banner;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QComboBox* m_school;  // on a server: its schools
    QLabel* m_schoolLabel;
    QComboBox* m_host;
    QComboBox* m_name;
    QComboBox* m_lesson;
    QComboBox* m_gradePicker;
    QComboBox* m_classPicker;
    QComboBox* m_pupilPicker;
    QLabel* m_count;
    LessonsTab* m_lessons;
    ProgressChart* m_progress;
    WeakKeysTab* m_weakKeys;
    BestFiveTab* m_bestFiveTab;
    ClassTab* m_class;
    ExportTab* m_export;
    GoalsTab* m_goals;
    SettingsTab* m_settings;
    RosterTab* m_roster;
    WordListsTab* m_wordLists;
    QProgressBar* m_readProgress;
    QPushButton* m_stop;
};

}  // namespace kotopen::kiroku
