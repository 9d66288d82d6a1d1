/*
 * Builds the home screen's texts from plain values and keeps no state. modeTitle feeds
 * settingsButtonTitle. isLocked and menuRowDescription share the same needVip == 1 test, so a
 * row's lock and its spoken label always agree.
 */
#include "HomeText.h"

HomeText::HomeText(QObject *parent)
    : QObject(parent)
{
}

QString HomeText::modeTitle(int mode)
{
    return mode == 1 ? QStringLiteral("背题模式") : QStringLiteral("做题模式");
}

QString HomeText::settingsButtonTitle(int mode, int questionCount)
{
    return modeTitle(mode) + QStringLiteral(" · ") + QString::number(questionCount) + QStringLiteral("题");
}

QString HomeText::practiceSectionTitle(bool isXingCeBank, int practiceType)
{
    // Only type 1 on a bank that is not 行测 gives the type title; type 1 on a 行测 bank, or types 0
    // and 2, give the knowledge-point title.
    return !isXingCeBank && practiceType == 1 ? QStringLiteral("按题型刷题") : QStringLiteral("按知识点刷题");
}

bool HomeText::isLocked(int needVip, bool hasMembership)
{
    return needVip == 1 && !hasMembership;
}

QString HomeText::menuCountText(int done, int total)
{
    return QString::number(done) + QLatin1Char('/') + QString::number(total);
}

QString HomeText::menuRowToolTip(const QString &name)
{
    return QStringLiteral("进入") + name + QStringLiteral("做题");
}

QString HomeText::menuRowDescription(int needVip, const QString &rest)
{
    if (needVip != 1)
        return rest;
    const QString lock = QStringLiteral("会员内容");
    // With an empty rest only "会员内容" is read, with no trailing "，".
    return rest.isEmpty() ? lock : lock + QStringLiteral("，") + rest;
}

QString HomeText::questionCountText(int count)
{
    return QString::number(count) + QStringLiteral(" 道");
}
