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
    void Reset(std::vector<query::SourceState> states);
    const std::vector<query::SourceState>& States() const;

signals:
    // The teacher chose another folder to read.
    void FolderChosen(const QString& folder);

private:
    QLabel* m_source;
    SourcesModel* m_sources;
};

}  // namespace kotopen::kiroku
