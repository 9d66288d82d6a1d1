#pragma once

#include "FocusControl.h"

#include <QtQml/qqmlregistration.h>

// What a screen reader reads of an HTML fragment the program shows in a web
// view (a stem, a material, an analysis): its words as text, images read by
// their alternative text or as "图片". A web view's own page is not read: it
// is out of the accessibility tree, and this item stands where it is drawn.
//
// With a `heading` (a question's number and type), the heading is what it is
// named and its text is the heading's line and then the fragment's words, so
// that one stop of the focus says which question it is and then reads it. Such a stop takes
// the focus by Tab when `activeFocusOnTab` is set, and takes no key of its
// own: Space and Return stay the window's answering keys.
//
// Words that are not HTML (a past paper's section: its count and
// description) are given as `plainText`, read as they stand before the
// fragment's.
//
// The words are worked out only when a screen reader asks for them, once per
// fragment: without one, a page pays nothing for them.
class ContentText : public FocusControl
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString html READ html WRITE setHtml NOTIFY htmlChanged)
    Q_PROPERTY(QString heading READ heading WRITE setHeading NOTIFY headingChanged)
    Q_PROPERTY(QString plainText READ plainText WRITE setPlainText NOTIFY plainTextChanged)

public:
    explicit ContentText(QQuickItem *parent = nullptr);

    [[nodiscard]] QString html() const { return m_html; }
    void setHtml(const QString &html);
    [[nodiscard]] QString heading() const { return m_heading; }
    void setHeading(const QString &heading);
    [[nodiscard]] QString plainText() const { return m_plainText; }
    void setPlainText(const QString &text);

    // The fragment's words as a screen reader reads them.
    [[nodiscard]] QString words() const;

    [[nodiscard]] QAccessibleInterface *ownAccessible() override;

Q_SIGNALS:
    void htmlChanged();
    void headingChanged();
    void plainTextChanged();

protected:
    void componentComplete() override;
    void focusInEvent(QFocusEvent *event) override;

private:
    // The words are to be worked out again; a screen reader hears of a text
    // whose name they are.
    void wordsChanged();

    QString m_html;
    QString m_heading;
    QString m_plainText;
    mutable QString m_words;
    mutable bool m_wordsKnown = false;
};
