#include "ContentText.h"

#include "DrawnScreenRect.h"
#include "HtmlPlainText.h"

#include <QAccessible>
#include <QtQml/qqml.h>
#include <QtQuick/private/qaccessiblequickitem_p.h>
#include <QtQuick/private/qquickaccessibleattached_p.h>

#include <algorithm>

namespace {

// A leaf of text. Its text is the fragment's words, after the heading's
// line where it has one; its name is the heading, or the words. So a screen
// reader that comes to a heading reads the question's number and type and
// then its stem, from one object, and its review and Say All read the same
// words line by line; nothing is said twice.
class ContentTextAccessible : public QAccessibleQuickItem
{
public:
    explicit ContentTextAccessible(ContentText *text)
        : QAccessibleQuickItem(text)
    {
    }

    [[nodiscard]] ContentText *content() const { return static_cast<ContentText *>(item()); }

    [[nodiscard]] QString whole() const
    {
        const QString heading = content()->heading();
        const QString words = content()->words();
        if (heading.isEmpty() || words.isEmpty())
            return heading.isEmpty() ? words : heading;
        return heading + QLatin1Char('\n') + words;
    }

    // A heading says which question (or material) it is; a screen reader
    // reads its text when the focus comes to it.
    QAccessible::Role role() const override
    {
        return content()->heading().isEmpty() ? QAccessible::StaticText : QAccessible::Heading;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::ActionInterface || type == QAccessible::ValueInterface)
            return nullptr;
        return QAccessibleQuickItem::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name)
            return {};
        const QString heading = content()->heading();
        return heading.isEmpty() ? content()->words() : heading;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleQuickItem::state();
        state.readOnly = true;
        state.multiLine = true;
        if (!item()->isEnabled()) {
            state.focusable = false;
            state.focused = false;
        }
        return state;
    }

    // Where it is drawn, at every zoom of the panel.
    QRect rect() const override { return drawnScreenRect(item()); }

    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    // The text, read from its start; lines, sentences and words found in it
    // by the text interface's own rules. No caret, no selection.
    QString text(int startOffset, int endOffset) const override
    {
        return whole().mid(startOffset, std::max(0, endOffset - startOffset));
    }
    int characterCount() const override { return int(whole().size()); }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void selection(int, int *startOffset, int *endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }
    // Each character lies within the text's drawn place: a review lays the
    // lines out there.
    QRect characterRect(int offset) const override
    {
        return offset >= 0 && offset < characterCount() ? rect() : QRect();
    }
    int offsetAtPoint(const QPoint &point) const override { return rect().contains(point) ? 0 : -1; }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                             int *endOffset) const override
    {
        return QAccessibleTextInterface::textBeforeOffset(offset, boundary, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                            int *endOffset) const override
    {
        return QAccessibleTextInterface::textAfterOffset(offset, boundary, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                         int *endOffset) const override
    {
        return QAccessibleTextInterface::textAtOffset(offset, boundary, startOffset, endOffset);
    }
};

} // namespace

ContentText::ContentText(QQuickItem *parent)
    : FocusControl(parent)
{
    setActiveFocusOnTab(false);
    setTakesPressKeys(false);
}

void ContentText::componentComplete()
{
    FocusControl::componentComplete();
    // In the tree as an item with accessible properties and a role of its
    // own: Qt Quick passes over an item without them, and tells a screen
    // reader of its focus only where a role says what it is. Made once the
    // engine has made the item its own, so that they go with it.
    if (auto *attached =
            qobject_cast<QQuickAccessibleAttached *>(qmlAttachedPropertiesObject<QQuickAccessibleAttached>(this, true)))
        attached->setRole(QAccessible::StaticText);
}

void ContentText::setHtml(const QString &html)
{
    if (m_html == html)
        return;
    m_html = html;
    Q_EMIT htmlChanged();
    wordsChanged();
}

void ContentText::setPlainText(const QString &text)
{
    if (m_plainText == text)
        return;
    m_plainText = text;
    Q_EMIT plainTextChanged();
    wordsChanged();
}

void ContentText::wordsChanged()
{
    m_wordsKnown = false;
    m_words.clear();
    if (!QAccessible::isActive() || !isComponentComplete())
        return;
    if (m_heading.isEmpty()) {
        QAccessibleEvent changed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

void ContentText::setHeading(const QString &heading)
{
    if (m_heading == heading)
        return;
    m_heading = heading;
    Q_EMIT headingChanged();
    if (!QAccessible::isActive() || !isComponentComplete())
        return;
    QAccessibleEvent changed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

// A screen reader learns of the focus from the item itself: Qt Quick tells
// it only for items it knows as controls.
void ContentText::focusInEvent(QFocusEvent *event)
{
    FocusControl::focusInEvent(event);
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent focused(this, QAccessible::Focus);
    QAccessible::updateAccessibility(&focused);
}

QString ContentText::words() const
{
    if (!m_wordsKnown) {
        const QString fragment = m_html.isEmpty() ? QString() : HtmlPlainText::readableText(m_html);
        m_words = m_plainText.isEmpty() || fragment.isEmpty() ? m_plainText + fragment
                                                              : m_plainText + QLatin1Char('\n') + fragment;
        m_wordsKnown = true;
    }
    return m_words;
}

QAccessibleInterface *ContentText::ownAccessible()
{
    return new ContentTextAccessible(this);
}
