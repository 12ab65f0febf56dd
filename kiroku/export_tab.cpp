// SPDX-License-Identifier: GPL-3.0-or-later
#include "kiroku/export_tab.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "kiroku/csv_export.h"
#include "kiroku/export_target.h"
#include "kiroku/number_text.h"

namespace kotopen::kiroku {
namespace {

QString U(const char* s) { return QString::fromUtf8(s); }
QString Q(const std::string& s) { return QString::fromStdString(s); }
QString N(std::int64_t n) { return Q(GroupedNumber(n)); }

}  // namespace

ExportTab::ExportTab(Background* background, std::function<query::LessonOrder()> order, QWidget* parent)
    : QWidget(parent), m_background(background), m_order(std::move(order)) {
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(U("「授業の記録」の表を、いまの条件でしぼりこんだまま CSV ファイルに書き出します。\n"
                              "文字は UTF-8 (BOM つき) なので、表計算ソフトでそのまま開けます。\n"
                              "コマンドでも書き出せます: kotopen-kiroku --export-csv ファイル [--from フォルダかファイル]"));
    text->setWordWrap(true);
    layout->addWidget(text);
    m_button = new QPushButton(U("CSV に書き出す…"));
    connect(m_button, &QPushButton::clicked, this, &ExportTab::Export);
    auto* row = new QHBoxLayout;
    row->addWidget(m_button);
    row->addStretch(1);
    layout->addLayout(row);
    m_state = new QLabel;
    m_state->setWordWrap(true);
    layout->addWidget(m_state);
    layout->addStretch(1);
}

// With a null store the button does nothing, as Export returns at once. A running job holds its
// own shared_ptr to the store, so replacing it here does not take it away from the job.
void ExportTab::SetStore(std::shared_ptr<query::LessonStore> store, HistorySources read) {
    m_store = std::move(store);
    m_read = std::move(read);
}

void ExportTab::Export() {
    if (m_store == nullptr) return;
    const QString file = QFileDialog::getSaveFileName(this, U("CSV に書き出す"), U("授業の記録.csv"), U("CSV (*.csv)"));
    if (file.isEmpty()) return;
    // The job works on these copies, since m_store and m_filter may be set anew while it runs.
    auto store = m_store;
    const query::LessonFilter f = m_filter;
    const query::LessonOrder order = m_order();
    const std::string path = file.toStdString();
    std::string why;
    // The dialog lets the teacher name a path among the files being read, so the target is checked
    // before the job starts.
    if (!CheckExportTarget(path, m_read, &why)) {
        m_state->setText(U("書き出しませんでした: ") + Q(why));
        return;
    }
    // Stays disabled until the result arrives, so a second click can't start an export that would
    // replace this one in m_job.
    m_button->setEnabled(false);
    m_state->setText(U("書き出しています…"));
    // If the label is destroyed while the job runs, the QPointer turns null, and the queued update
    // tests for that before it sets the text.
    QPointer<QLabel> state = m_state;
    // The file the teacher named is written to its end, even when another folder is
    // opened meanwhile: what it holds is the table as it was when the export was asked for.
    m_job.Replace(m_background->RunToTheEnd(
        [store, f, order, path, state, who = m_who](const query::Cancel& cancel) {
            CsvResult result;
            auto progress = [state](std::int64_t done, std::int64_t total) {
                // Progress is reported from the background work, while a widget may only be
                // touched on its own thread. The queued call therefore sets the text later, from
                // the label's event loop.
                QMetaObject::invokeMethod(
                    state, [state, done, total] {
                        if (state != nullptr && total > 0)
                            state->setText(U("書き出しています… %1%").arg(done * 100 / total));
                    },
                    Qt::QueuedConnection);
            };
            // The captured shared_ptr keeps this attribution alive; a later SetPupils replaces
            // m_who only and does not change the pupil columns halfway through the file.
            result.ok = WriteLessonsCsv(path, *store, f, order, progress, cancel, &result.rows, &result.why, *who);
            return result;
        },
        [this, file](CsvResult result) {
            // Enabled again on success and failure alike, so the teacher can try once more.
            m_button->setEnabled(true);
            if (result.ok)
                m_state->setText(U("%1 回分を書き出しました: %2").arg(N(result.rows), file));
            else
                m_state->setText(U("書き出せませんでした: ") + Q(result.why));
        }));
}

}  // namespace kotopen::kiroku
