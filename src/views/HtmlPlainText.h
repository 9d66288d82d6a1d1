#pragma once

#include <QString>

// The visible text of an HTML fragment, for places that need plain text
// (the PDF export writes fragments as escaped text into its own page).
class HtmlPlainText
{
public:
    // Renders the fragment as rich text and returns its text without
    // surrounding white space and line breaks; inner breaks stay, and each
    // table cell goes on a line of its own. Object
    // replacement characters (the stand-ins for images) are dropped, since
    // they would print as a placeholder glyph. Text that is not valid UTF-16
    // comes back unchanged. Call on the GUI thread.
    [[nodiscard]] static QString plainText(const QString &html);

    // The same text as a screen reader reads it: an image is read as its
    // alternative text, or as "图片" where it has none, in its place.
    [[nodiscard]] static QString readableText(const QString &html);
};
