#include "HtmlPlainText.h"

#include <QRegularExpression>
#include <QTextDocument>

namespace {

// Where a table's cells begin and where the table ends (QTextBeginningOfFrame
// and QTextEndOfFrame, which Qt keeps out of its public headers).
constexpr char16_t textBeginningOfFrame = 0xFDD0;
constexpr char16_t textEndOfFrame = 0xFDD1;

// Unpaired surrogates cannot be encoded as UTF-8 without loss.
bool isValidUtf16(const QString &text)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 >= size || !text.at(i + 1).isLowSurrogate())
                return false;
            ++i;
        } else if (c.isLowSurrogate()) {
            return false;
        }
    }
    return true;
}

// Each image tag becomes the words it stands for. Quoted attribute values may
// hold '>' of their own, so the tag is matched attribute by attribute; a tag
// or a value the fragment leaves open runs to its end.
QString imagesAsWords(const QString &html)
{
    static const QRegularExpression image(QStringLiteral(R"re(<img\b(?:[^>"']|"[^"]*(?:"|$)|'[^']*(?:'|$))*>?)re"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression alt(QStringLiteral(R"re(\salt\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'>]+)))re"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (!html.contains(QLatin1String("<img"), Qt::CaseInsensitive))
        return html;
    QString result;
    result.reserve(html.size());
    qsizetype done = 0;
    QRegularExpressionMatchIterator images = image.globalMatch(html);
    while (images.hasNext()) {
        const QRegularExpressionMatch tag = images.next();
        result += QStringView(html).mid(done, tag.capturedStart() - done);
        done = tag.capturedEnd();
        const QRegularExpressionMatch words = alt.match(tag.captured());
        QString text;
        if (words.hasMatch()) {
            for (int group = 1; group <= 3 && text.isEmpty(); ++group)
                text = words.captured(group);
        }
        // The value stays as the page holds it (its character references are
        // read as the rest of the fragment's); only what could open a tag is
        // escaped.
        text.replace(QLatin1Char('<'), QStringLiteral("&lt;")).replace(QLatin1Char('>'), QStringLiteral("&gt;"));
        if (text.trimmed().isEmpty())
            text = QStringLiteral("图片");
        result += QLatin1Char(' ') + text + QLatin1Char(' ');
    }
    result += QStringView(html).mid(done);
    return result;
}

} // namespace

QString HtmlPlainText::readableText(const QString &html)
{
    if (!isValidUtf16(html))
        return html;
    return plainText(imagesAsWords(html));
}

QString HtmlPlainText::plainText(const QString &html)
{
    if (!isValidUtf16(html))
        return html;
    QTextDocument document;
    document.setHtml(html);
    // The raw text keeps no-break spaces (toPlainText turns them into plain
    // spaces, which collapse again in the export's HTML); only the block and
    // line separators and a table's cell and end marks become line feeds.
    QString text = document.toRawText();
    for (const QChar separator : {QChar(QChar::ParagraphSeparator), QChar(QChar::LineSeparator),
                                  QChar(textBeginningOfFrame), QChar(textEndOfFrame)})
        text.replace(separator, QLatin1Char('\n'));
    text.remove(QChar::ObjectReplacementCharacter);
    return text.trimmed();
}
