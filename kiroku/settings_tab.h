// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings tab: the school folder's kotopen.conf for the whole school, a grade or a
// class ([grade N], [class N 組]), one row per key of the table of keys, with the value
// written for that place, the value in effect there and where it comes from (the
// built-in default, this computer's file, the school, the grade or the class). Saving
// refuses a file that someone changed since it was read.

#include <QWidget>

#include <optional>
#include <string>

#include "school/settings_file.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTableWidgetItem;

namespace kotopen::kiroku {

class SettingsTab : public QWidget {
    Q_OBJECT
public:
    enum Column { kKey, kMeaning, kHere, kInEffect, kFrom, kColumns };
    enum class Scope { School, Grade, Class };

    explicit SettingsTab(QWidget* parent = nullptr);

    // The school folder whose kotopen.conf is edited (empty: none); reads it.
    void SetSchoolFolder(const std::string& folder);
    // Reads the files again, off the window's thread (FolderRead follows); edits not
    // saved are dropped.
    void Reload();
    bool Reading() const { return m_reading; }
    // Writes the file; false, with the reason shown, when it changed since it was read,
    // cannot be written, or the folder does not answer.
    bool Save();
    // Chooses the place edited: the grade and class as the class list writes them.
    void ChooseScope(Scope scope, int grade = 1, const std::string& classText = {});

    // The row of a key in the table, or -1 when it is not shown for this place.
    int RowOf(const std::string& key) const;
    QTableWidget* Table() const { return m_table; }
    QLabel* Message() const { return m_message; }
    bool Unsaved() const { return m_unsaved; }

signals:
    // The school folder's files were read and are shown.
    void FolderRead();

private:
    std::string Section() const;
    void Fill();
    void ShowEffect();
    void Edited(QTableWidgetItem* item);
    void Tell(const QString& text, bool problem);

    std::string m_folder;
    std::string m_path;
    std::string m_bytesRead;
    std::optional<school::SettingsFile> m_file;
    std::optional<school::SettingsFile> m_machine;
    bool m_filling = false;
    bool m_unsaved = false;
    bool m_reading = false;
    int m_reads = 0;  // the read whose files are to be shown

    QLabel* m_where;
    QComboBox* m_scope;
    QSpinBox* m_grade;
    QComboBox* m_class;
    QTableWidget* m_table;
    QLabel* m_problems;
    QLabel* m_message;
    QPushButton* m_save;
    QPushButton* m_reload;
};

}  // namespace kotopen::kiroku
