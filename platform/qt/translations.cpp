// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace kotopen {

bool InstallQtJapaneseTranslations() {
    auto* translator = new QTranslator(QCoreApplication::instance());
    // The file is mapped into memory, not read: this costs next to nothing at start.
    if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

}  // namespace kotopen
