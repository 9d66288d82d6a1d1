import QtQuick

// The one text of the program's views. What it shows is in the
// accessibility tree as static text with its words, so that a screen
// reader's review finds it where a sighted user reads it; a plain Text is
// not in the tree at all. A text that only repeats the name of the control
// it labels, or only decorates, is `decorative`: it stays out, and the
// control says it once.
Text {
    property bool decorative: false

    Accessible.role: Accessible.StaticText
    Accessible.name: text
    Accessible.ignored: decorative
}
