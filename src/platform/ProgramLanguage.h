#pragma once

#include <QStringList>

// Every text of the program is simplified Chinese, whatever the desktop's
// locale; so are the texts Qt and the web engine word themselves: the file
// dialog and its questions, standard buttons, the web engine's error pages
// and menus.
namespace ProgramLanguage {

// The locale the program and the web engine speak; before the web engine
// starts (it reads the locale once), ideally first thing in main.
void chooseChinese();

// Qt's own simplified-Chinese translations (Debian: qt6-translations-l10n),
// installed on the application; once the application object exists. Returns
// the catalogs that could not be loaded (the program then shows Qt's
// English for their texts, and logs it).
QStringList installQtTranslations();

} // namespace ProgramLanguage
