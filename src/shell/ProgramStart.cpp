/*
 * Runs the start-up in two batches around the application object's creation, so the engine's
 * preparation comes before it and the scene's settings come after it.
 */
#include "shell/ProgramStart.h"

#include "features/content/ContentEngineSetup.h"
#include "platform/ProgramLanguage.h"
#include "views/SceneSetup.h"
#include "views/ScreenReaderEvents.h"

#include <QtWebEngineQuick/qtwebenginequickglobal.h>

namespace ProgramStart {

void beforeApplication()
{
    ProgramLanguage::chooseChinese();
    ContentEngineSetup::prepareBeforeEngineStarts();
    // Qt requires this call before the application object is built.
    QtWebEngineQuick::initialize();
}

void afterApplication()
{
    ProgramLanguage::installQtTranslations();
    SceneSetup::apply();
    ScreenReaderEvents::install();
    ContentEngineSetup::chooseCompositing();
}

} // namespace ProgramStart
