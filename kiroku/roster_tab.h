// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The class list tab (名簿): a school system's export imported with a preview first
// (which column was read as what, and each line that could not be read, with its line
// and reason), the list edited in a table, missing logins filled from a pattern, and saved
// atomically as roster-<年度>.csv and, for this school year, names.csv. A year's list
// already in the school folder opens for editing too. From the list: a pupil who leaves
// (their own files deleted, or a shared login's pupil written into deleted.csv), and the
// year archived; both after a confirmation.

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "kiroku/background.h"
#include "school/class_list.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace kotopen::kiroku {

class RosterTab : public QWidget {
    Q_OBJECT
public:
    enum Column { kGrade, kClass, kNumber, kName, kReading, kLogin, kColumns };

    explicit RosterTab(QWidget* parent = nullptr);

    // The school folder the lists are saved in (empty: none); opens this year's list.
    void SetSchoolFolder(const std::string& folder);
    // Asks the teacher before something that deletes or copies; the tests answer instead.
    void SetConfirm(std::function<bool(const QString& question)> confirm) { m_confirm = std::move(confirm); }

    // A school system's export into the preview and the table (nothing is saved yet),
    // read off the window's thread (Imported follows).
    void Import(const std::string& file);
    // The year's list in the school folder into the table, read off the window's thread
    // (FolderRead follows).
    void OpenYear(int year);
    bool Reading() const { return m_reading; }
    // Fills the empty logins from the pattern in the box; the number filled.
    int FillLogins();
    // Saves the table off the window's thread (Saved follows); false, with the reason
    // shown, when the save is not started.
    bool Save();
    bool Saving() const { return m_saving; }
    // The selected pupil leaves, after a confirmation, off the window's thread; `done`
    // gets whether everything was done.
    void PupilLeaves(std::function<void(bool)> done = {});
    bool Leaving() const { return m_leaving; }
    // Archives the year in the box, after a confirmation; `done` gets whether it was.
    void ArchiveYear(std::function<void(bool)> done = {});

    QTableWidget* Table() const { return m_table; }
    QListWidget* Preview() const { return m_preview; }
    QLabel* Message() const { return m_message; }
    QSpinBox* Year() const { return m_year; }
    QLineEdit* Pattern() const { return m_pattern; }

signals:
    void Archived();
    // The year's list was read (or found missing) and is shown.
    void FolderRead();
    // The export chosen was read (or not: the reason is shown).
    void Imported(bool ok);
    // A save ended: whether the list was saved.
    void Saved(bool ok);
    // Lessons were deleted or are to be left out: what the view shows must be read again.
    void LessonsLeftOut();

private:
    void Show(const std::vector<school::Pupil>& pupils);
    // The table's rows as pupils; false with the reason (its row) for one that is not usable.
    bool Pupils(std::vector<school::Pupil>* pupils, std::string* whyNot) const;
    void Tell(const QString& text, bool problem);
    // After the confirmation: the pupil's files deleted, or the pupil recorded.
    void Leave(const std::vector<school::Pupil>& roster, const school::Pupil& pupil, const QString& question,
               const std::vector<std::string>& files, const std::function<void(bool)>& finish);

    // Its own: the window cancels its work whenever it reads the files again, and an
    // archive being written must not be stopped by that.
    Background* m_background;
    JobSlot m_archiveJob;
    std::string m_folder;
    std::function<bool(const QString&)> m_confirm;
    bool m_reading = false;  // the year's list, or an export
    bool m_saving = false;
    bool m_leaving = false;  // a pupil's files being looked for, or deleted
    int m_leaves = 0;        // the look for files whose answer is to be taken
    int m_reads = 0;  // the read whose list is to be shown

    QLabel* m_where;
    QSpinBox* m_year;
    QLineEdit* m_pattern;
    QListWidget* m_preview;
    QTableWidget* m_table;
    QLabel* m_message;
    QPushButton* m_archive;
};

}  // namespace kotopen::kiroku
