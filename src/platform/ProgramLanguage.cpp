#include "ProgramLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QTranslator>

Q_LOGGING_CATEGORY(lcProgramLanguage, "vuzo.language")

namespace {

QLocale chinese()
{
    return QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China);
}

} // namespace

void ProgramLanguage::chooseChinese()
{
    QLocale::setDefault(chinese());
}

QStringList ProgramLanguage::installQtTranslations()
{
    QStringList missing;
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return {QStringLiteral("qtbase"), QStringLiteral("qtwebengine")};
    // Qt's own dialogs, buttons and file errors, and the web engine's menus.
    // The QML engine's catalog is left out: its texts are messages for the
    // program's developers, and stay as Qt writes them.
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const QString &catalog : {QStringLiteral("qtbase"), QStringLiteral("qtwebengine")}) {
        auto *translator = new QTranslator(application);
        if (translator->load(chinese(), catalog, QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator);
        } else {
            delete translator;
            missing.append(catalog);
        }
    }
    if (!missing.isEmpty())
        qCWarning(lcProgramLanguage).noquote()
            << "Qt's Chinese translations are missing (" + missing.join(QStringLiteral(", ")) + ") in" << folder;
    return missing;
}
