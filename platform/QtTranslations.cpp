/*
 * Loads Qt's Japanese catalogue and installs it on the running application, but only while
 * CurrentLanguage() gives Japanese.
 */
#include "platform/QtTranslations.h"
#include "platform/StringTable.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace platform {

bool InstallQtTranslations()
{
    QCoreApplication* const app = QCoreApplication::instance();
    if (!app || CurrentLanguage() != Language::Japanese)
        return false;
    auto* translator = new QTranslator(app);
    // The locale is fixed, not the system's, since SetLanguage can choose Japanese anywhere; the
    // search falls back from qtbase_ja_JP to qtbase_ja.
    if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        qWarning("Qt's own texts stay English: no Japanese translation in %s",
                 qPrintable(QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace platform
