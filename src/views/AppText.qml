import QtQuick
import Vuzo

// The one text of the program's views. What it shows is in the
// accessibility tree as static text with its words, so that a screen
// reader's review finds it where a sighted user reads it; a plain Text is
// not in the tree at all. A text that only repeats the name of the control
// it labels, or only decorates, is `decorative`: it stays out, and the
// control says it once.
//
// Its lines are the 1.2 em the views' sizes are made for (TextLineMetrics),
// not the taller lines of the Han faces, and `lineSpacing` more apart when
// set (none after the last line). The glyphs stand centred in each line as
// the face's own line would centre them, so a text centred in its place
// stays where it was and keeps its glyphs whole. A text that sets its own
// fixed `lineHeight` gets its glyphs centred in that.
Text {
    property bool decorative: false
    property real lineSpacing: 0

    Accessible.role: Accessible.StaticText
    Accessible.name: text
    Accessible.ignored: decorative

    readonly property real lineBox: TextLineMetrics.lineHeight(font)
    // How far the face's own line stands out of the line box, above and below alike.
    readonly property real glyphOverhang: lineHeightMode === Text.FixedHeight
                                          ? (TextLineMetrics.naturalLineHeight(font, text) - (lineHeight - lineSpacing)) / 2
                                          : 0
    lineHeightMode: Text.FixedHeight
    lineHeight: lineBox + lineSpacing
    topPadding: -glyphOverhang
    bottomPadding: glyphOverhang - lineSpacing
}
