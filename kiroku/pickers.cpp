// SPDX-License-Identifier: GPL-3.0-or-later
#include "kiroku/pickers.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>

#include <algorithm>

#include "catalogue/lesson_catalogue.h"

namespace kotopen::kiroku {
namespace {

// Fills combo boxes with choices, held in a plain vector where MakePicker has set a ChoiceModel.
// ChoiceItems turns pairs of text and value into choices, and AddChoices moves them into that
// model in one step, or adds them singly to a combo with another model. QComboBox's own calls
// reach the vector through the model's overrides: addItem by insertRows and setData, clear by
// removeRows. MakePicker comes before any filling, because it replaces the combo's model.
constexpr int kPickerLines = 20;
constexpr int kLongestShown = 24;  // characters of a choice shown before it is cut

QString U(const char* s) { return QString::fromUtf8(s); }

// A text of up to 24 characters stays whole. A longer one becomes its first 12, the "…" and its
// last 11, so 24 again.
QString Shown(const QString& whole) {
    return whole.size() > kLongestShown ? whole.left(kLongestShown / 2) + U("…") + whole.right(kLongestShown / 2 - 1) : whole;
}

}  // namespace

void ChoiceModel::Append(ChoiceList choices) {
    // Qt takes the first and last new row, and with no choices the last would lie before the
    // first.
    if (choices.empty()) return;
    const int first = static_cast<int>(m_choices.size());
    // With 3 choices held and 5 added, rows 3 to 7 are told of at once.
    beginInsertRows({}, first, first + static_cast<int>(choices.size()) - 1);
    m_choices.insert(m_choices.end(), std::make_move_iterator(choices.begin()), std::make_move_iterator(choices.end()));
    endInsertRows();
}

int ChoiceModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_choices.size());
}

QVariant ChoiceModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || static_cast<size_t>(index.row()) >= m_choices.size()) return {};
    const Choice& c = m_choices[static_cast<size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: return c.text;
        // Only a null tip counts as none; an empty one is returned as it is.
        case Qt::ToolTipRole: return c.tip.isNull() ? QVariant() : QVariant(c.tip);
        case Qt::UserRole: return c.value;
        default:
            // Roles without a field of their own are searched one after another, which suits the
            // few a choice has.
            for (const auto& [r, v] : c.more)
                if (r == role) return v;
            return {};
    }
}

bool ChoiceModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || static_cast<size_t>(index.row()) >= m_choices.size()) return false;
    Choice& c = m_choices[static_cast<size_t>(index.row())];
    if (role == Qt::DisplayRole || role == Qt::EditRole) c.text = value.toString();
    else if (role == Qt::ToolTipRole) c.tip = value.toString();
    else if (role == Qt::UserRole) c.value = value;
    else if (role == Qt::DecorationRole) return false;  // no icons
    else {
        // A role already there is overwritten, so each stands in the list once.
        auto it = std::find_if(c.more.begin(), c.more.end(), [role](const auto& m) { return m.first == role; });
        if (it != c.more.end()) it->second = value;
        else c.more.emplace_back(role, value);
    }
    emit dataChanged(index, index, {role});
    return true;
}

Qt::ItemFlags ChoiceModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

bool ChoiceModel::insertRows(int row, int count, const QModelIndex& parent) {
    // A row equal to the size is allowed and adds at the end, as addItem does.
    if (parent.isValid() || row < 0 || count <= 0 || static_cast<size_t>(row) > m_choices.size()) return false;
    beginInsertRows({}, row, row + count - 1);
    // The new choices are blank until setData gives them their text and value.
    m_choices.insert(m_choices.begin() + row, static_cast<size_t>(count), Choice{});
    endInsertRows();
    return true;
}

bool ChoiceModel::removeRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || row < 0 || count <= 0 || static_cast<size_t>(row + count) > m_choices.size()) return false;
    beginRemoveRows({}, row, row + count - 1);
    // The erase leaves the vector's capacity as it was, hence the swap once it is empty.
    m_choices.erase(m_choices.begin() + row, m_choices.begin() + row + count);
    // A school's choices gone, their memory with them.
    if (m_choices.empty()) std::vector<Choice>().swap(m_choices);
    endRemoveRows();
    return true;
}

void MakePicker(QComboBox* combo, int characters) {
    // The combo is the model's parent and deletes it with itself.
    combo->setModel(new ChoiceModel(combo));
    // The width comes from the set number of characters, so that long choices do not widen the
    // window.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(characters);
    // A list of a set height that scrolls, rather than one as tall as the screen.
    combo->setStyleSheet("QComboBox { combobox-popup: 0; }");
    // Qt ignores this limit where the style opens the list as a popup menu, hence the style sheet
    // above.
    combo->setMaxVisibleItems(kPickerLines);
    combo->view()->setTextElideMode(Qt::ElideMiddle);
}

void AddChoice(QComboBox* combo, const std::string& text, const std::string& value) {
    AddChoices(combo, ChoiceItems({{text, value}}));
}

ChoiceList ChoiceItems(const Choices& choices) {
    ChoiceList items;
    items.reserve(choices.size());
    for (const auto& [text, value] : choices) {
        // As QComboBox::addItem makes them, with the whole text as the tooltip. A short
        // text is shown whole, and a machine's name is its own value: one string serves.
        const QString whole = QString::fromStdString(text);
        items.push_back({Shown(whole), value == text ? whole : QString::fromStdString(value), whole});
    }
    return items;
}

void AddChoices(QComboBox* combo, ChoiceList items) {
    // A combo that MakePicker has not prepared has another model and takes the slower way below.
    if (auto* model = dynamic_cast<ChoiceModel*>(combo->model())) {
        model->Append(std::move(items));
        return;
    }
    for (const Choice& c : items) {
        combo->addItem(c.text, c.value);
        // addItem puts the choice at the end, so the last index is the one just added.
        if (!c.tip.isNull()) combo->setItemData(combo->count() - 1, c.tip, Qt::ToolTipRole);
    }
}

void AddChoices(QComboBox* combo, const Choices& choices) { AddChoices(combo, ChoiceItems(choices)); }

void FillLessonPicker(QComboBox* combo, bool withAll) {
    // This entry has no data, which tells it from the lessons, whose data is their number.
    if (withAll) combo->addItem(U("すべて"));
    for (const Lesson& l : Lessons())
        if (l.offered) combo->addItem(QString::fromUtf8(l.title.data(), static_cast<int>(l.title.size())), l.number);
}

}  // namespace kotopen::kiroku
