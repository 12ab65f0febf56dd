// SPDX-License-Identifier: GPL-3.0-or-later
#include "kiroku/class_tab.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "kiroku/background.h"
#include "kiroku/history_sources.h"
#include "kiroku/sources_model.h"
#include "kiroku/text_cell.h"

namespace kotopen::kiroku {
namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

}  // namespace

ClassTab::ClassTab(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto* school = new QPushButton(U("学校のフォルダ"));
    school->setToolTip(U("学校のフォルダ (history/ と名簿 roster-年度.csv のあるフォルダ) を開きます"));
    connect(school, &QPushButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, U("学校のフォルダを開く"));
        if (!folder.isEmpty()) ChooseSchoolFolder(folder);
    });
    bar->addWidget(school);
    auto* open = new QPushButton(U("フォルダを開く"));
    connect(open, &QPushButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, U("記録のフォルダを開く"));
        if (folder.isEmpty()) return;
        ++m_checks;  // a school folder still being looked at is not read after this one
        m_checking = false;
        emit FolderChosen(folder);
    });
    bar->addWidget(open);
    m_source = new QLabel;
    m_source->setWordWrap(true);
    bar->addWidget(m_source, 1);
    layout->addLayout(bar);
    layout->addWidget(new QLabel(U("学校のフォルダの history/ には、ログインごと、コンピューターごとに記録のファイルがあります。"
                                   "ファイルは読むだけで、書きかえません。")));
    m_sources = new SourcesModel(this);
    auto* files = new QTableView;
    files->setModel(m_sources);
    files->setItemDelegate(new TextCell(files));
    files->verticalHeader()->hide();
    files->setEditTriggers(QAbstractItemView::NoEditTriggers);
    files->setSelectionBehavior(QAbstractItemView::SelectRows);
    files->setTextElideMode(Qt::ElideMiddle);
    files->setWordWrap(false);
    // Columns of a set width, so that a long file or host name is cut short (its tooltip
    // shows it whole) and never pushes the other columns off the screen.
    const QFontMetrics metrics(files->font());
    const int pad = metrics.averageCharWidth() * 3;
    auto* header = files->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    files->setColumnWidth(SourcesModel::kFile, metrics.horizontalAdvance(QString(40, QChar('x'))) + pad);
    files->setColumnWidth(SourcesModel::kHost, metrics.horizontalAdvance(U("コンピューターの名前")) + pad);
    files->setColumnWidth(SourcesModel::kLessons, metrics.horizontalAdvance(U("10,000,000")) + pad);
    files->setColumnWidth(SourcesModel::kLast, metrics.horizontalAdvance(U("2026/12/20 13:05")) + pad);
    header->setStretchLastSection(true);
    layout->addWidget(files, 1);
}

void ClassTab::ChooseSchoolFolder(const QString& folder) {
    // Looked at off the window's thread: the folder may be on a share that stopped
    // answering. The folder is read once the answer comes, unless another was chosen since.
    const int check = ++m_checks;
    m_checking = true;
    SetSource(U("学校のフォルダをたしかめています: ") + folder);
    QTimer::singleShot(kFolderAnswers, this, [this, check, folder] {
        if (check == m_checks && m_checking)
            SetSource(U("学校のフォルダが答えません (ネットワークをたしかめてください): ") + folder);
    });
    RunOnAThreadOfItsOwn(
        this, [path = folder.toStdString()] { return IsSchoolFolder(path); },
        [this, check, folder](bool school) {
            if (check != m_checks) return;
            m_checking = false;
            if (school)
                emit FolderChosen(folder);
            else
                SetSource(U("学校のフォルダではありません (history/ も kotopen.conf もありません): ") + folder);
        });
}

void ClassTab::SetSource(const QString& text) { m_source->setText(text); }

void ClassTab::Reset(std::vector<query::SourceState> states) { m_sources->Reset(std::move(states)); }


}  // namespace kotopen::kiroku
