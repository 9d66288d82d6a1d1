/*
 * Stateless helpers that QML calls for content views; the only state is the function-local
 * compiled regular expressions. The image helpers chain together: sheetScale feeds previewSize,
 * imagePreviewSize supplies it the screen's frame, and decodeSize turns the result into pixels.
 * Option text is sorted into markup or plain text, and plain text is read through
 * QTextDocumentFragment. isPlainParagraph and paragraphText share one matcher, so both always
 * agree on what counts as a bare paragraph. bandHeight and bandTop together choose which part of a
 * tall page is drawn, and bandTop is given bandHeight's result.
 */
#include "ContentViewRules.h"

#include "HtmlContentStyle.h"
#include "HtmlPageTemplate.h"
#include "HtmlPlainText.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <optional>

// Rounds to the nearest 0.05 step, for example 1.23 → 24.6 → 25 → 1.25, and 2.0 is held to 1.5.
// NaN and infinities return 1.0 before they reach the clamp.
double ContentViewRules::sheetScale(double uiScale)
{
    if (!std::isfinite(uiScale))
        return 1.0;
    const double rounded = std::round(uiScale * 20) / 20;
    return std::clamp(rounded, 0.5, 1.5);
}

// At 1.25 the base is 800 x 600. A 1366 x 700 frame keeps it, and a 700 x 500 frame gives 700 x
// 500. Each side is cut on its own, so the shape can change. The negated tests also send a NaN
// side to the uncut base.
QSizeF ContentViewRules::previewSize(double uiScale, const QSizeF &visibleFrame)
{
    const double s = sheetScale(uiScale);
    const QSizeF base(640 * s, 480 * s);
    if (!(visibleFrame.width() > 0) || !(visibleFrame.height() > 0))
        return base;
    return {std::min(base.width(), visibleFrame.width()), std::min(base.height(), visibleFrame.height())};
}

// A null item, an item without a window, or a window without a screen gives an empty frame, so the
// base size comes back uncut.
QSizeF ContentViewRules::imagePreviewSize(double uiScale, QQuickItem *item)
{
    const QQuickWindow *window = item ? item->window() : nullptr;
    const QScreen *screen = window ? window->screen() : nullptr;
    return previewSize(uiScale, screen ? QSizeF(screen->availableGeometry().size()) : QSizeF());
}

// A relative address has an empty scheme and so is Refused. So is "http:x", because it has no
// host. A data address's path starts with its media type, so "data:image/png;base64,…" loads. Text
// that StrictMode rejects is Invalid.
int ContentViewRules::imageAddress(const QString &source)
{
    const QString trimmed = source.trimmed();
    if (trimmed.isEmpty())
        return Invalid;
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid())
        return Invalid;
    const QString scheme = url.scheme().toLower();
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty())
        return Loadable;
    if (scheme == QLatin1String("data") && url.path().startsWith(QLatin1String("image/"), Qt::CaseInsensitive))
        return Loadable;
    return Refused;
}

// Ceiling keeps a fractional side from losing a pixel: 333.3 at ratio 1.5 is 499.95, which becomes
// 500.
QSizeF ContentViewRules::decodeSize(const QSizeF &preview, double devicePixelRatio)
{
    const double ratio = std::isfinite(devicePixelRatio) && devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    return {std::ceil(preview.width() * ratio), std::ceil(preview.height() * ratio)};
}

// A tag needs a letter right after "<" or "</", so "1 < 2" is not markup. The escaped form matches
// lazily up to the first "&gt;", as in "&lt;b&gt;".
bool ContentViewRules::hasMarkup(const QString &content)
{
    static const QRegularExpression tag(QStringLiteral("<\\s*/?\\s*[a-zA-Z][^>]*>"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression escapedTag(QStringLiteral("&lt;\\s*/?\\s*[a-zA-Z].*?&gt;"),
                                               QRegularExpression::CaseInsensitiveOption);
    return tag.match(content).hasMatch() || escapedTag.match(content).hasMatch();
}

// 15 itself is AnalysisOption. NaN fails the comparison and gives QuestionOption.
int ContentViewRules::optionContentStyle(double fontSize)
{
    return fontSize <= 15 ? HtmlContentStyle::AnalysisOption : HtmlContentStyle::QuestionOption;
}

QString ContentViewRules::optionDescription(const QString &content, int feedback)
{
    // An image is read as a stem's are: a figure option is more than its letter.
    const QString words = hasMarkup(content) ? HtmlPlainText::readableText(content)
                                             : decodeCharacterReferences(content).trimmed();
    // An unmarked option reads its words alone.
    if (feedback == 0)
        return words;
    const QString mark = feedback == 1 ? QStringLiteral("正确") : QStringLiteral("错选");
    // With no words, the mark is read alone. Otherwise it follows the words after a full-width
    // comma.
    return words.isEmpty() ? mark : words + QStringLiteral("，") + mark;
}

QString ContentViewRules::decodeCharacterReferences(const QString &text)
{
    // Without "&" there is no reference to decode, so the text is returned as it is.
    if (!text.contains(QLatin1Char('&')))
        return text;
    // Only character references are to be read: anything that could be a tag
    // is escaped first, and the text keeps its white space.
    QString escaped = text;
    // "a<b>&amp;" becomes "a&lt;b&gt;&amp;" and reads back as "a<b>&".
    escaped.replace(QLatin1Char('<'), QStringLiteral("&lt;")).replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return QTextDocumentFragment::fromHtml(QStringLiteral("<pre>") + escaped + QStringLiteral("</pre>")).toPlainText();
}

namespace {

// The whole string must be one <p> with no attribute and no "<" or ">" inside. "<p>a &amp; b</p>"
// and "<P>x</P>" match; "<p class=x>a</p>" and "<p>a<br>b</p>" do not.
std::optional<QString> bareParagraph(const QString &html)
{
    static const QRegularExpression paragraph(QStringLiteral("^\\s*<p>([^<>]*)</p>\\s*$"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = paragraph.match(html);
    // Escaped tags inside are unescaped by the page and shown as markup.
    if (!match.hasMatch() || HtmlPageTemplate::normalizeEncodedHTMLIfNeeded(html) != html)
        return std::nullopt;
    // The page's white space: runs of it are one space, none at the ends.
    static const QRegularExpression blanks(QStringLiteral("[ \\t\\n\\r\\f]+"));
    // " <p>  a\n b </p>" gives "a b".
    QString text = match.captured(1);
    text.replace(blanks, QStringLiteral(" "));
    return text.trimmed();
}

} // namespace

bool ContentViewRules::isPlainParagraph(const QString &html)
{
    return bareParagraph(html).has_value();
}

QString ContentViewRules::paragraphText(const QString &html)
{
    const std::optional<QString> text = bareParagraph(html);
    // Decoded last, so that "&nbsp;" stays a space that does not collapse.
    return text ? decodeCharacterReferences(*text) : QString();
}

// An empty inkHex is passed on as no ink.
QColor ContentViewRules::contentTextColor(double textOpacity, const QString &inkHex)
{
    // The page's own colour text, "rgba(r, g, b, a)", read back.
    const QString css = HtmlPageTemplate::contentColors(
                            textOpacity, inkHex.isEmpty() ? std::nullopt : std::optional<QString>(inkHex))
                            .text;
    // The pattern needs exactly ", " between the parts, and it accepts an alpha written with an
    // exponent.
    static const QRegularExpression rgba(QStringLiteral("^rgba\\((\\d+), (\\d+), (\\d+), ([0-9.eE+-]+)\\)$"));
    const QRegularExpressionMatch match = rgba.match(css);
    // Text in any other form falls back to an opaque grey of 51, 51, 51.
    if (!match.hasMatch())
        return QColor(51, 51, 51);
    QColor color(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    // "rgba(51, 51, 51, 0.8)" gives that grey at alpha 0.8. The alpha is held to 0...1, so it
    // always makes a valid alphaF.
    color.setAlphaF(float(std::clamp(match.captured(4).toDouble(), 0.0, 1.0)));
    return color;
}

double ContentViewRules::styleFontSize(int style)
{
    return HtmlContentStyle::metrics(HtmlContentStyle::fromInt(style)).fontSize;
}

double ContentViewRules::styleLineHeight(int style)
{
    const HtmlContentStyle::Metrics metrics = HtmlContentStyle::metrics(HtmlContentStyle::fromInt(style));
    // lineHeight, read as a number, is a multiple of the type size: 1.6 at 16 px gives 25.6 px.
    return metrics.lineHeight.toDouble() * metrics.fontSize;
}

bool ContentViewRules::isOverContent(QQuickItem *area, const QPointF &scenePosition)
{
    // The point must be inside the view itself and inside every clipping ancestor up to the scene
    // root. Ancestors that do not clip are skipped, because children can draw outside them.
    const auto shownAt = [&scenePosition](const QQuickItem *item) {
        for (const QQuickItem *clipper = item; clipper; clipper = clipper->parentItem()) {
            if ((clipper == item || clipper->clip()) && !clipper->contains(clipper->mapFromScene(scenePosition)))
                return false;
        }
        return true;
    };
    QList<QQuickItem *> pending;
    if (area)
        pending.append(area);
    // This is a depth-first walk. A hidden, disabled or fully transparent item is skipped together
    // with everything under it. A web view, found by class name, ends its branch, and the first
    // view shown at the point answers true.
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeLast();
        if (!item->isVisible() || !item->isEnabled() || !(item->opacity() > 0))
            continue;
        if (item->inherits("QQuickWebEngineView")) {
            if (shownAt(item))
                return true;
            continue;
        }
        pending.append(item->childItems());
    }
    return false;
}

// With a viewport of 600 the band is 1200. A 1400 page is at most 1200 + 300, so all of it is
// drawn; a 2000 page gets 1200. Bad input gives the page height when it is finite and positive,
// and 0 otherwise.
double ContentViewRules::bandHeight(double contentHeight, double viewportHeight)
{
    if (!(contentHeight > 0) || !(viewportHeight > 0) || !std::isfinite(contentHeight) || !std::isfinite(viewportHeight))
        return std::max(0.0, std::isfinite(contentHeight) ? contentHeight : 0.0);
    const double band = std::ceil(2 * viewportHeight);
    // Moving a band costs a repaint of it; not worth it for a little less.
    return contentHeight > band + viewportHeight / 2 ? band : contentHeight;
}

double ContentViewRules::bandTop(double contentHeight, double bandHeight, double visibleTop, double visibleBottom,
                                 double shownTop)
{
    // room is how far the band can move. When it is none, the band covers the whole page from 0.
    const double room = contentHeight - bandHeight;
    if (!(room > 0) || !std::isfinite(room))
        return 0;
    const double held = std::round(std::clamp(std::isfinite(shownTop) ? shownTop : 0.0, 0.0, room));
    if (!std::isfinite(visibleTop) || !std::isfinite(visibleBottom) || !(visibleBottom > visibleTop))
        return held;
    // Take page 5000, band 1200, visible 1000...1600 and shownTop 700. The slack is (1200 - 600) /
    // 4 = 150, and both ends are inside, so the band stays at 700. At 1800 the bottom passes 1750,
    // and the band moves to (1200 + 1800 - 1200) / 2 = 900. A band held at either end of the page
    // counts as inside on that side.
    const double slack = std::max(0.0, bandHeight - (visibleBottom - visibleTop)) / 4;
    const bool topInside = held <= 0.5 || visibleTop >= held + slack;
    const bool bottomInside = held >= room - 0.5 || visibleBottom <= held + bandHeight - slack;
    if (topInside && bottomInside)
        return held;
    return std::round(std::clamp((visibleTop + visibleBottom - bandHeight) / 2, 0.0, room));
}
