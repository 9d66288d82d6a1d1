#include "ContentText.h"

#include "DrawnScreenRect.h"
#include "HtmlPlainText.h"

#include <QAccessible>
#include <QtQml/qqml.h>
#include <QtQuick/private/qaccessiblequickitem_p.h>
#include <QtQuick/private/qquickaccessibleattached_p.h>

namespace {

// A leaf of static text: its name is the fragment's words, or the heading
// with the words as its description. Qt Quick's text view of an item without
// a document of its own reads the name, so a review or Say All reads the
// words line by line.
class ContentTextAccessible : public QAccessibleQuickItem
{
public:
    explicit ContentTextAccessible(ContentText *text)
        : QAccessibleQuickItem(text)
    {
    }

    [[nodiscard]] ContentText *content() const { return static_cast<ContentText *>(item()); }

    // A heading says which question (or material) it is, and a screen reader
    // reads a focused heading's description after it, as it reads no
    // label's.
    QAccessible::Role role() const override
    {
        return content()->heading().isEmpty() ? QAccessible::StaticText : QAccessible::Heading;
    }

    // Its words are also offered as text, whatever Qt Quick offers for an
    // item of this kind, so that a review reads them line by line.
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
        const QString heading = content()->heading();
        switch (kind) {
        case QAccessible::Name:
            return heading.isEmpty() ? content()->words() : heading;
        case QAccessible::Description:
            return heading.isEmpty() ? QString() : content()->words();
        default:
            return {};
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleQuickItem::state();
        state.readOnly = true;
        state.multiLine = content()->heading().isEmpty();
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
};

} // namespace

ContentText::ContentText(QQuickItem *parent)
    : FocusControl(parent)
{
    setActiveFocusOnTab(false);
    setTakesPressKeys(false);
    // In the tree as an item with accessible properties and a role of its
    // own: Qt Quick passes over an item without them, and tells a screen
    // reader of its focus only where a role says what it is.
    if (auto *attached =
            qobject_cast<QQuickAccessibleAttached *>(qmlAttachedPropertiesObject<QQuickAccessibleAttached>(this, true)))
        attached->setRole(QAccessible::StaticText);
}

void ContentText::setHtml(const QString &html)
{
    if (m_html == html)
        return;
    m_html = html;
    m_wordsKnown = false;
    m_words.clear();
    Q_EMIT htmlChanged();
    if (!QAccessible::isActive() || !isComponentComplete())
        return;
    QAccessibleEvent changed(this, m_heading.isEmpty() ? QAccessible::NameChanged : QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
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
        m_words = HtmlPlainText::readableText(m_html);
        m_wordsKnown = true;
    }
    return m_words;
}

QAccessibleInterface *ContentText::ownAccessible()
{
    return new ContentTextAccessible(this);
}
