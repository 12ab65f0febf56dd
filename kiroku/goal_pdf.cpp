// SPDX-License-Identifier: GPL-3.0-or-later
#include "kiroku/goal_pdf.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

#include "goals/calendar.h"
#include "kiroku/atomic_file.h"
#include "kiroku/goal_charts.h"
#include "kiroku/goal_data.h"

namespace kotopen::kiroku {
namespace {

// Draws the class report and the certificate on a paged Qt device, stores either one as a PDF and
// makes a certificate's file name. The two public painters set up the A4 page first and only then
// begin the painter, because all positions are taken from the device's size after that. Each page
// is laid out from top to bottom with a running y, and lengths are given in points and multiplied
// by the device's pixels per point, so a printer and a PDF get the same layout. The PDF functions
// run these painters into memory and hand the finished bytes to the atomic file writer.
QString U(const char* s) { return QString::fromUtf8(s); }
QString Q(const std::string& s) { return QString::fromStdString(s); }

// The families are tried in the order given, so a later one only serves where an earlier one is
// not installed. An outline face is preferred because the pages are drawn at printer resolution.
QFont Faces(const QStringList& families, qreal points) {
    QFont font;
    font.setFamilies(families);
    font.setPointSizeF(points);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

// Speeds are whole tenths of a character per minute: 1234 gives "123.4", and no value gives a
// dash. The number must not be negative, since -5 % 10 is -5 and would print a second minus; the
// gain column therefore passes an absolute value and writes the sign itself.
QString Speed(const std::optional<int>& tenths) {
    return tenths ? QString::number(*tenths / 10) + "." + QString::number(*tenths % 10) : U("—");
}

QString DateText(std::int64_t day) {
    const goals::Date d = goals::DateOfDay(day);
    return Q(goals::EraDateText(d)) + U("（") + Q(goals::WesternDateText(d)) + U("）");
}

QString ShortDate(std::int64_t day) {
    const goals::Date d = goals::DateOfDay(day);
    return QString("%1/%2/%3").arg(d.year).arg(d.month).arg(d.day);
}

// A page of the device in its own pixels, inside the margins.
QRectF PageArea(const QPagedPaintDevice& device) {
    return QRectF(0, 0, device.width(), device.height());
}

// Has to run before the painter begins, so that the first page already has this size and these
// margins.
void PrepareA4(QPagedPaintDevice& device, qreal marginMm) {
    device.setPageSize(QPageSize(QPageSize::A4));
    device.setPageOrientation(QPageLayout::Portrait);
    device.setPageMargins(QMarginsF(marginMm, marginMm, marginMm, marginMm), QPageLayout::Millimeter);
}

// Fills one page. The title and summary take what they need, the table at most 52% of the height,
// the idle list follows, and the chart gets whatever is left down to the bottom edge.
void PaintReportPage(QPainter& p, const QRectF& page, const ClassGoals& g, const PageTexts& texts) {
    // A point is 1/72 inch: at 300 dots per inch this is about 4.17, so a gap of 4 * pt is about
    // 17 pixels.
    const qreal pt = p.device()->logicalDpiY() / 72.0;  // device pixels per point
    p.setFont(ReportFont(14));
    // Font metrics are taken for the painting device, here and below; measured for the screen they
    // would not match the printer's pixels.
    QFontMetricsF big(p.font(), p.device());
    qreal y = page.top();
    p.setPen(Qt::black);
    const QString title = (texts.schoolName.empty() ? QString() : Q(texts.schoolName) + U("　")) + Q(ClassLabel(g.klass)) +
                          U("　タイピングの目標");
    // Drawing at a point puts the baseline there, so the ascent is added to make y the top of the
    // line.
    p.drawText(QPointF(page.left(), y + big.ascent()), title);
    y += big.height() + 4 * pt;
    p.setFont(ReportFont(9));
    QFontMetricsF m(p.font(), p.device());
    const QString goal = g.board.goal ? U("目標 %1 文字/分").arg(*g.board.goal) : U("目標なし");
    const QString below = g.board.belowTenths ? U("、%1 文字/分より下の人を先に").arg(*g.board.belowTenths / 10) : QString();
    p.drawText(QPointF(page.left(), y + m.ascent()), U("%1 現在　%2%3").arg(DateText(texts.today), goal, below));
    y += m.height();
    p.drawText(QPointF(page.left(), y + m.ascent()),
               U("今学期 %1〜%2　前学期 %3〜%4")
                   .arg(ShortDate(g.thisTerm.first), ShortDate(g.thisTerm.last), ShortDate(g.lastTerm.first),
                        ShortDate(g.lastTerm.last)));
    y += m.height();
    auto summary = [&](const char* name, const goals::TermSummary& s) {
        return U("%1: %2 人がテスト、目標に届いた人 %3 人、ベストの平均 %4 文字/分")
            .arg(U(name))
            .arg(s.tested)
            .arg(s.atGoal)
            .arg(Speed(s.meanTenths));
    };
    p.drawText(QPointF(page.left(), y + m.ascent()), summary("今学期", g.board.thisTerm));
    y += m.height();
    p.drawText(QPointF(page.left(), y + m.ascent()), summary("前学期", g.board.lastTerm));
    y += m.height() + 4 * pt;

    // The table: at most the upper half of the page, the rows as high as fit.
    const char* const heads[] = {"番号", "なまえ", "今学期のベスト", "前学期のベスト", "のび", "さいごのテスト", "級"};
    // Shares of the page width, one for each heading, which add up to 1; a wider column has to
    // take its share from another.
    const qreal widths[] = {0.07, 0.27, 0.15, 0.15, 0.09, 0.15, 0.12};
    const size_t rows = g.board.rows.size();
    const qreal tableHeight = page.height() * 0.52;
    // The + 1 is the heading row, which also keeps the divisor above zero for an empty board.
    const qreal rowHeight = std::min(m.height() * 1.35, tableHeight / static_cast<qreal>(rows + 1));
    // The font shrinks with the rows: at 0.8 of the normal row height it is 7.2 points. It stays
    // between 5 and 9 points.
    QFont cellFont = ReportFont(std::clamp(9.0 * rowHeight / (m.height() * 1.35), 5.0, 9.0));
    p.setFont(cellFont);
    const QFontMetricsF cm(cellFont, p.device());
    // The column's left edge is the sum of the widths before it. Text too long for the box, less 3
    // points on either side, is cut with an ellipsis instead of running into the next column.
    auto cell = [&](int column, qreal top, const QString& text, bool right) {
        qreal x = page.left();
        for (int c = 0; c < column; ++c) x += widths[c] * page.width();
        const QRectF box(x + 3 * pt, top, widths[column] * page.width() - 6 * pt, rowHeight);
        p.drawText(box, Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft), cm.elidedText(text, Qt::ElideRight, box.width()));
    };
    p.fillRect(QRectF(page.left(), y, page.width(), rowHeight), QColor(0xe6, 0xed, 0xf6));
    // Columns 2 to 5 hold speeds and are right-aligned, as their cells below are.
    for (int c = 0; c < 7; ++c) cell(c, y, U(heads[c]), c >= 2 && c <= 5);
    y += rowHeight;
    for (size_t i = 0; i < rows; ++i) {
        const goals::BoardRow& r = g.board.rows[i];
        // The board has its own order, so a row names its pupil by index into g.pupils.
        const school::Pupil& pupil = g.pupils[r.pupil];
        // The background goes down before the text. The tint for a pupil below the limit takes
        // precedence over the striping of odd rows.
        if (r.below) p.fillRect(QRectF(page.left(), y, page.width(), rowHeight), QColor(0xfb, 0xe4, 0xe4));
        else if (i % 2 == 1) p.fillRect(QRectF(page.left(), y, page.width(), rowHeight), QColor(0xf6, 0xf6, 0xf6));
        p.setPen(Qt::black);
        cell(0, y, QString::number(pupil.number), false);
        cell(1, y, Q(pupil.name), false);
        cell(2, y, Speed(r.bestThisTerm), true);
        cell(3, y, Speed(r.bestLastTerm), true);
        // A gain needs a best speed in both terms, otherwise the cell stays blank. With 1234 now
        // and 1250 before, d is -16 and the cell reads "-1.6".
        if (r.bestThisTerm && r.bestLastTerm) {
            const int d = *r.bestThisTerm - *r.bestLastTerm;
            cell(4, y, (d >= 0 ? "+" : "-") + Speed(std::abs(d)), true);
        }
        cell(5, y, Speed(r.latest), true);
        // The level comes from this term's best alone; a negative index means no level reached,
        // and the cell stays empty.
        if (r.bestThisTerm) {
            const int level = g.ladder.Reached(*r.bestThisTerm);
            if (level >= 0) cell(6, y, Q(g.ladder.Levels()[static_cast<size_t>(level)].name), false);
        }
        y += rowHeight;
    }
    p.setPen(QPen(QColor(0x99, 0x99, 0x99), 0.5 * pt));
    p.drawLine(QPointF(page.left(), y), QPointF(page.right(), y));
    y += 4 * pt;
    p.setFont(ReportFont(8));
    QFontMetricsF sm(p.font(), p.device());
    p.setPen(Qt::black);
    QStringList idle;
    // The names go in as the last argument below, so a percent sign in a name is not taken for a
    // placeholder.
    for (const size_t i : g.board.idle) idle << QString::number(g.pupils[i].number) + " " + Q(g.pupils[i].name);
    const QString idleText = U("%1〜%2 に練習していない人 (%3 人): %4")
                                 .arg(ShortDate(g.idleSpan.first), ShortDate(g.idleSpan.last))
                                 .arg(idle.size())
                                 .arg(idle.isEmpty() ? U("いません") : idle.join(U("、")));
    const QRectF idleBox(page.left(), y, page.width(), sm.height() * 3);
    p.drawText(idleBox, Qt::TextWordWrap | Qt::AlignTop | Qt::AlignLeft, idleText);
    // y moves on by the measured height of the wrapped text, not by the three lines of the box, so
    // a short list leaves more room for the chart.
    y += sm.boundingRect(idleBox, Qt::TextWordWrap, idleText).height() + 6 * pt;
    p.setFont(ReportFont(8));
    DrawClassChart(p, QRectF(page.left(), y, page.width(), page.bottom() - y), g);
}

}  // namespace

// The IPA faces of fonts-ipafont, not IPAex: those map the Kangxi radicals (U+2F00 on) to
// the glyphs of the ideographs too, and Qt's PDF writer names each glyph by its lowest
// code point, so 山田 would be searched and copied as ⼭⽥.
QFont ReportFont(qreal points) { return Faces({"IPAPGothic", "IPAGothic"}, points); }
QFont CertificateFont(qreal points) { return Faces({"IPAMincho", "IPAPMincho", "IPAGothic"}, points); }

bool PaintClassReport(QPagedPaintDevice& device, const std::vector<const ClassGoals*>& classes, const PageTexts& texts) {
    PrepareA4(device, 12);
    QPainter p;
    if (!p.begin(&device)) return false;
    for (size_t i = 0; i < classes.size(); ++i) {
        // The painter begins on the first page, so a new one is asked for only between classes.
        if (i > 0) device.newPage();
        PaintReportPage(p, PageArea(device), *classes[i], texts);
    }
    p.end();
    return true;
}

// level.pupil and level.level are used as indexes into g.pupils and the ladder's levels without a
// check, so level must have been made from this same g.
bool PaintCertificate(QPagedPaintDevice& device, const ClassGoals& g, const goals::NewLevel& level,
                      const PageTexts& texts) {
    PrepareA4(device, 15);
    QPainter p;
    if (!p.begin(&device)) return false;
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF page = PageArea(device);
    const qreal pt = p.device()->logicalDpiY() / 72.0;
    const school::Pupil& pupil = g.pupils[level.pupil];
    // Grades 1 to 3 get the wording in easy kana and the reading above the name; a grade of 0
    // counts as older.
    const bool young = pupil.grade >= 1 && pupil.grade <= 3;
    // A double frame.
    p.setPen(QPen(QColor(0x8a, 0x6d, 0x1e), 3 * pt));
    p.drawRect(page.adjusted(4 * pt, 4 * pt, -4 * pt, -4 * pt));
    p.setPen(QPen(QColor(0x8a, 0x6d, 0x1e), 1 * pt));
    p.drawRect(page.adjusted(10 * pt, 10 * pt, -10 * pt, -10 * pt));
    const QRectF inner = page.adjusted(40 * pt, 40 * pt, -40 * pt, -40 * pt);
    p.setPen(Qt::black);
    qreal y = inner.top() + 20 * pt;
    // Draws one line at y and moves y below it, so the calls must come in the order of the lines
    // on the page.
    auto centred = [&](const QString& text, const QFont& font, qreal gapAfter) {
        p.setFont(font);
        const QFontMetricsF m(font, p.device());
        p.drawText(QRectF(inner.left(), y, inner.width(), m.height()), Qt::AlignHCenter | Qt::AlignTop, text);
        y += m.height() + gapAfter;
    };
    centred(U("認　定　証"), CertificateFont(44), 50 * pt);
    // The name with さん, its reading above it for the youngest.
    const QString name = Q(pupil.name);
    if (young && !pupil.reading.empty()) {
        const QFont nameFont = CertificateFont(30);
        const QFontMetricsF nm(nameFont, p.device());
        const qreal nameWidth = nm.horizontalAdvance(name);
        const qreal sanWidth = nm.horizontalAdvance(U(" さん"));
        // Name and さん are centred together, but the reading only over the name. With an inner
        // width of 1000, a name of 300 and a さん of 100, the name starts 300 in and the reading is
        // centred between 300 and 600.
        const qreal left = inner.left() + (inner.width() - nameWidth - sanWidth) / 2;
        p.setFont(CertificateFont(13));
        const QFontMetricsF rm(p.font(), p.device());
        p.drawText(QRectF(left, y, nameWidth, rm.height()), Qt::AlignHCenter | Qt::AlignBottom, Q(pupil.reading));
        y += rm.height() + 2 * pt;
        p.setFont(nameFont);
        p.drawText(QPointF(left, y + nm.ascent()), name + U(" さん"));
        y += nm.height() + 36 * pt;
    } else {
        centred(name + U(" さん"), CertificateFont(30), 36 * pt);
    }
    const std::string levelName = g.ladder.Levels()[static_cast<size_t>(level.level)].name;
    centred(Q(levelName), CertificateFont(56), 30 * pt);
    const QString speed = Speed(level.tenths) + U(" 文字");
    // Both values are filled in by one call, so a percent sign in the level's name cannot be taken
    // for a placeholder.
    const QString body = young ? U("あなたは キーボードで\n1ぷんかんに %1 を ただしく うって\n%2に なりました。\n"
                                   "よく がんばりましたね。")
                                     .arg(speed, Q(levelName))
                               : U("あなたは タイピングの級のテストで\n1分間に %1 を正しく入力し\n"
                                   "%2に合格しました。\nここにその努力をたたえ、認定します。")
                                     .arg(speed, Q(levelName));
    p.setFont(CertificateFont(16));
    const QFontMetricsF bm(p.font(), p.device());
    // Either wording has four lines; the fifth leaves room for one that wraps.
    const QRectF bodyBox(inner.left(), y, inner.width(), bm.lineSpacing() * 5);
    p.drawText(bodyBox, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, body);
    // The date and the names are placed from the bottom edge, so they stay put however long the
    // text above is.
    y = inner.bottom() - 150 * pt;
    const goals::Date d = goals::DateOfDay(level.day);
    p.setFont(CertificateFont(15));
    const QFontMetricsF dm(p.font(), p.device());
    p.drawText(QPointF(inner.left() + 20 * pt, y), Q(goals::EraDateText(d)) + U("（") + Q(goals::WesternDateText(d)) + U("）"));
    y += 50 * pt;
    p.setFont(CertificateFont(18));
    const QFontMetricsF sm(p.font(), p.device());
    if (!texts.schoolName.empty()) {
        p.drawText(QRectF(inner.left(), y - sm.ascent(), inner.width() - 20 * pt, sm.height()), Qt::AlignRight | Qt::AlignTop,
                   Q(texts.schoolName));
        // Only a printed school name moves y down; without one the principal takes its place.
        y += sm.height() + 8 * pt;
    }
    if (!texts.principalName.empty())
        p.drawText(QRectF(inner.left(), y - sm.ascent(), inner.width() - 20 * pt, sm.height()), Qt::AlignRight | Qt::AlignTop,
                   U("校長　") + Q(texts.principalName));
    (void)dm;
    p.end();
    return true;
}

namespace {

// Paints into memory first, so a failed painting never touches the file at path. whyNot must not
// be null, as it is written to on failure.
template <typename Paint>
bool WritePdf(const std::string& path, const QString& title, Paint paint, std::string* whyNot) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives in its own block because its end completes the PDF; the buffer may be
        // read only after that.
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        writer.setTitle(title);
        writer.setCreator(U("Kotopen の記録 (先生用)"));
        if (!paint(writer)) {
            *whyNot = "PDF を作れません";
            return false;
        }
    }
    return WriteFileAtomically(path, std::string_view(buffer.data().constData(), static_cast<size_t>(buffer.size())), whyNot);
}

}  // namespace

bool WriteClassReportPdf(const std::string& path, const std::vector<const ClassGoals*>& classes, const PageTexts& texts,
                         std::string* whyNot) {
    return WritePdf(path, U("タイピングの目標"), [&](QPdfWriter& w) { return PaintClassReport(w, classes, texts); }, whyNot);
}

bool WriteCertificatePdf(const std::string& path, const ClassGoals& goals, const goals::NewLevel& level,
                         const PageTexts& texts, std::string* whyNot) {
    return WritePdf(path, U("認定証"), [&](QPdfWriter& w) { return PaintCertificate(w, goals, level, texts); }, whyNot);
}

std::string CertificateFileName(const ClassGoals& g, const goals::NewLevel& level) {
    const school::Pupil& pupil = g.pupils[level.pupil];
    char number[16];
    // At least two digits, so 3 becomes "03" and files sort by number up to 99. The clamp keeps
    // the text within the buffer.
    std::snprintf(number, sizeof number, "%02d", std::clamp(pupil.number, 0, 9999));
    std::string name;
    for (const char c : pupil.name) {
        // Nothing that leads to another folder or confuses a shell or a file manager.
        const bool bad = static_cast<unsigned char>(c) < 0x20 || c == 0x7f || std::string_view("/\\:*?\"<>| ").find(c) != std::string_view::npos;
        // The test is made byte by byte. The bytes of a Japanese character in UTF-8 are all 0x80
        // or above and pass unchanged, while an ASCII space becomes an underscore.
        name += bad ? '_' : c;
    }
    if (name.size() > 120) {
        // The limit is in bytes. One ASCII letter and 40 kanji of three bytes make 121; byte 120
        // is inside the last kanji, so the cut moves back to its start at 118.
        size_t cut = 120;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;  // a whole character
        name.resize(cut);
    }
    std::string klass = ClassLabel(g.klass);
    for (char& c : klass)
        if (static_cast<unsigned char>(c) < 0x20 || c == '/' || c == '\\') c = '_';
    return "認定証-" + klass + "-" + number + "-" + name + ".pdf";
}

}  // namespace kotopen::kiroku
