#include "kiroku/pickers.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>

#include "catalogue/lesson_catalogue.h"

namespace kotopen::kiroku {
namespace {

constexpr int kPickerLines = 20;
constexpr int kLongestShown = 24;  // characters of a choice shown before it is cut

QString U(const char* s) { return QString::fromUtf8(s); }

}  // namespace

void MakePicker(QComboBox* combo, int characters) {
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(characters);
    // A list of a set height that scrolls, rather than one as tall as the screen.
    combo->setStyleSheet("QComboBox { combobox-popup: 0; }");
    combo->setMaxVisibleItems(kPickerLines);
    combo->view()->setTextElideMode(Qt::ElideMiddle);
}

void AddChoice(QComboBox* combo, const std::string& text, const std::string& value) {
    const QString whole = QString::fromStdString(text);
    QString shown = whole;
    if (whole.size() > kLongestShown) shown = whole.left(kLongestShown / 2) + U("…") + whole.right(kLongestShown / 2 - 1);
    combo->addItem(shown, QString::fromStdString(value));
    combo->setItemData(combo->count() - 1, whole, Qt::ToolTipRole);
}

void FillLessonPicker(QComboBox* combo, bool withAll) {
    if (withAll) combo->addItem(U("すべて"));
    for (const Lesson& l : Lessons())
        if (l.offered) combo->addItem(QString::fromUtf8(l.title.data(), static_cast<int>(l.title.size())), l.number);
}

}  // namespace kotopen::kiroku
