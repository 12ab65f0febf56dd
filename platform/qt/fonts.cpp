// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <array>
#include <map>
#include <string>
#include <string_view>

#include "platform/core/encoding.h"

namespace kotopen {
namespace {

// The program's two faces and the free faces of the same kind that stand in for them.
struct FaceSubstitute {
    std::string_view face;
    std::string_view substitute;
};
constexpr std::array kSubstitutes = {
    FaceSubstitute{"ＭＳ Ｐゴシック", "IPAPGothic"},  // proportional
    FaceSubstitute{"ＭＳ ゴシック", "IPAGothic"},     // fixed pitch
};
constexpr std::string_view kProportionalSubstitute = "IPAPGothic";
constexpr std::string_view kLastResort = "Noto Sans CJK JP";

QString Family(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// Whether a face is installed itself. Asked for a face that is not, Qt has fontconfig sort
// every font for a stand-in, once for each script a text uses, before it takes the
// substitute that comes next in the list anyway. Each face is looked up once: texts are
// fitted, and their font resolved, at every key typed.
bool IsInstalled(const std::string& face) {
    static std::map<std::string, bool> known;
    const auto found = known.find(face);
    if (found != known.end()) return found->second;
    const bool installed = QFontDatabase::families().contains(Family(face), Qt::CaseInsensitive);
    known.emplace(face, installed);
    return installed;
}

}  // namespace

QFont ResolveFont(int pointSizeTenths, const CString& face) {
    const std::string requested = ToUtf8(face);
    std::string_view substitute = kProportionalSubstitute;
    for (const FaceSubstitute& s : kSubstitutes)
        if (requested == s.face) substitute = s.substitute;
    QFont font;
    QStringList families;
    if (!requested.empty() && IsInstalled(requested)) families << Family(requested);
    families << Family(substitute) << Family(kLastResort);
    font.setFamilies(families);
    font.setPointSizeF(pointSizeTenths > 0 ? pointSizeTenths / 10.0 : 9.0);
    return font;
}

QFont ResolveFont(const CFont& font) { return ResolveFont(font.PointSizeTenths(), font.FaceName()); }

CSize BaseUnitsOf(const QFont& font) {
    const QFontMetrics metrics(font);
    const int total = metrics.horizontalAdvance(QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    return {(total / 26 + 1) / 2, metrics.height()};
}

QFont UiFont() {
    QFont font = QApplication::font();
    font.setFamilies({Family(kProportionalSubstitute), Family(kLastResort)});
    return font;
}

}  // namespace kotopen
