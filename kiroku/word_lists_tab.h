// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// 問題の作成: the teacher's word lists of the school folder (or of this machine without
// one). The lists of the folder; a table of the chosen list's lines with the hint each
// gives and whether the pupils' program takes it, and why not, checked as the pupils'
// program checks them; a line added by typing its question and reading, or many from a
// CSV or text file after a preview; saved whole or not at all, never over a list that
// was changed since it was read.

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

#include "words/word_list_draft.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace kotopen::kiroku {

class WordListsTab : public QWidget {
    Q_OBJECT
public:
    enum Column { kQuestion, kReading, kHint, kPasses, kWhy, kColumns };

    // `folder`: the words folder, made at the first save if it is not there.
    explicit WordListsTab(std::string folder, QWidget* parent = nullptr);

    // Reads the folder's lists again, off the window's thread (FolderRead follows); the
    // list open stays open.
    void ReadFolder();
    bool Reading() const { return m_reading || m_opening; }
    // Another words folder (the school folder of the files read): its lists, none open.
    void SetFolder(std::string folder);
    // Opens the list of that id (a new, empty one when there is no such file), read off
    // the window's thread (FolderRead follows, and `opened` once it is open).
    void OpenList(const std::string& id, std::function<void()> opened = {});
    // Adds a line at the end; false (with the reason shown) when the question is empty.
    bool AddLine(const std::string& question, const std::string& reading);
    // Adds the lines of a CSV (question, reading) or list file after asking with a
    // preview; the file is read off the window's thread.
    void ImportFile(const std::string& path);
    // Saves the open list off the window's thread (Saved follows); false, with the
    // reason shown, when the save is not started.
    bool Save();
    bool Saving() const { return m_saving; }

    const std::string& Folder() const { return m_folder; }
    const std::string& OpenId() const { return m_id; }
    QListWidget* Lists() const { return m_lists; }
    QTableWidget* Table() const { return m_table; }
    QLineEdit* Title() const { return m_title; }
    QLabel* Message() const { return m_message; }
    // The lines the import would add, as its preview shows them.
    static WordListDraft ImportedLines(const std::string& path, std::string* why);

signals:
    // The folder's lists were read and are shown.
    void FolderRead();
    // A save ended: whether the list was saved.
    void Saved(bool ok);

private:
    void ShowDraft();
    void Preview(const WordListDraft& imported);
    void Recheck();
    void TakeEdits();
    void Say(const QString& text, bool fault);
    void NewList();
    void ChooseImport();

    std::string m_folder;
    std::string m_id;
    WordListDraft m_draft;
    std::optional<std::string> m_readBytes;  // the file as it was read; nullopt: a new list
    bool m_showing = false;
    bool m_reading = false;
    int m_reads = 0;  // the read whose lists are to be shown
    bool m_opening = false;
    bool m_saving = false;
    int m_imports = 0;  // the file read last to import
    int m_opens = 0;  // the list asked for last
    QLabel* m_folderLabel;
    QListWidget* m_lists;
    QLineEdit* m_title;
    QTableWidget* m_table;
    QLineEdit* m_newQuestion;
    QLineEdit* m_newReading;
    QPushButton* m_save;
    QLabel* m_message;
};

}  // namespace kotopen::kiroku
