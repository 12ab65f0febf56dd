// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The class tab: which folder or file is shown, a button to open another folder, and
// every history file found, read or not, with why one was not.

#include <QWidget>

#include <vector>

#include "query/source_state.h"

class QLabel;

namespace kotopen::kiroku {

class SourcesModel;

class ClassTab : public QWidget {
    Q_OBJECT
public:
    explicit ClassTab(QWidget* parent = nullptr);

    // The line above the list: what is shown, or that it is missing.
    void SetSource(const QString& text);
    // The folder the teacher chose as a school folder: FolderChosen follows once it is
    // found to be one (looked at off the window's thread), else the line says it is not.
    void ChooseSchoolFolder(const QString& folder);
    bool Checking() const { return m_checking; }
    void Reset(std::vector<query::SourceState> states);

signals:
    // The teacher chose another folder to read.
    void FolderChosen(const QString& folder);

private:
    bool m_checking = false;
    int m_checks = 0;  // the folder looked at last
    QLabel* m_source;
    SourcesModel* m_sources;
};

}  // namespace kotopen::kiroku
