// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The printed goal pages, as PDF through Qt's PDF writer or on a printer: the class
// report (one A4 page per class: its table and its chart) and the 認定証 of a level a
// pupil reached. The text is set in the IPA TrueType faces, which the PDF embeds with
// their Unicode mapping, so that its text can be searched and copied.

#include <QFont>

#include <cstdint>
#include <string>
#include <vector>

#include "goals/class_board.h"

class QPagedPaintDevice;
class QPainter;
class QRectF;

namespace kotopen::kiroku {

struct ClassGoals;

struct PageTexts {
    std::string schoolName;     // school-name
    std::string principalName;  // principal-name
    std::int64_t today = 0;     // the report's date
};

// IPAPGothic (the report) and IPAMincho (the certificate), of fonts-ipafont.
QFont ReportFont(qreal points);
QFont CertificateFont(qreal points);

// One page per class on a device that has begun no painting yet; false when it cannot be
// painted on.
bool PaintClassReport(QPagedPaintDevice& device, const std::vector<const ClassGoals*>& classes, const PageTexts& texts);
bool PaintCertificate(QPagedPaintDevice& device, const ClassGoals& goals, const goals::NewLevel& level,
                      const PageTexts& texts);

// The same as a PDF file, written whole or not at all; false with the reason.
bool WriteClassReportPdf(const std::string& path, const std::vector<const ClassGoals*>& classes, const PageTexts& texts,
                         std::string* whyNot);
bool WriteCertificatePdf(const std::string& path, const ClassGoals& goals, const goals::NewLevel& level,
                         const PageTexts& texts, std::string* whyNot);

// "認定証-5年2組-03-やまだはなこ.pdf": no character that could lead elsewhere.
std::string CertificateFileName(const ClassGoals& goals, const goals::NewLevel& level);

}  // namespace kotopen::kiroku
