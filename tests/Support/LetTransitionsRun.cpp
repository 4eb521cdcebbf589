#include "Support/LetTransitionsRun.h"

#include "Platform/UI/Transition.h"

#include <QCoreApplication>
#include <QTest>

bool letTransitionsRun()
{
    QCoreApplication::processEvents();
    const bool settled = QTest::qWaitFor([] { return !ui::Transition::anyRunning(); }, 5000);
    // What the last finish posted, such as layout passes.
    QCoreApplication::processEvents();
    return settled;
}
