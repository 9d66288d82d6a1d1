#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The line the views are laid out for: 1.2 em, whatever the face. The Han
// faces that draw the program's Chinese make a taller line of their own
// (ascent and descent of 1.45 em, which the text layout rounds up: 21 px at
// 14 px, where the layout's sizes count 17), so a card of Chinese texts
// grew a quarter taller than its fixed size was made for. AppText lays
// every line out in this line instead, its glyphs standing where the face's
// own line would centre them.
class TextLineMetrics : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static constexpr double emHeight = 1.2;

    explicit TextLineMetrics(QObject *parent = nullptr);

    // A line of text in `font`: 1.2 times its pixel size, to the nearest
    // whole pixel, as the text layout's own lines are whole pixels.
    Q_INVOKABLE static double lineHeight(const QFont &font);
    // The line the text layout makes of `text` in `font` on its own: the
    // tallest ascent plus descent among the faces its characters are drawn
    // with, rounded up as the layout rounds it; for no text, the font's own.
    Q_INVOKABLE static double naturalLineHeight(const QFont &font, const QString &text);
};
