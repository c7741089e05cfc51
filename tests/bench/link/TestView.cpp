/*
 * Implements the view's calls that change status, timer or autolog state, and fills the dictionary
 * shared through Globals.
 */
#include "TestView.h"

#include "core/Globals.h"

TestView::TestView()
{
    fillDictionary();
}

void TestView::fillDictionary()
{
    // Entry 0 is left alone, and the list keeps its size: an empty one stays empty.
    for (int n = 1; n < Globals::DictTexts.size(); ++n)
        Globals::DictTexts[n] = QStringLiteral("D%1").arg(n);
}

QString TestView::putmsg(const QString& text)
{
    const QString old = status;
    status = text;
    statusHistory << text;
    return old;
}

bool TestView::enable_timer(bool on)
{
    const bool was = timer;
    timer = on;
    return was;
}

void TestView::autolog_stop()
{
    ++autologStops;
    Globals::AutologOn = false;
    putmsg(Globals::DictTexts[31]);
}
