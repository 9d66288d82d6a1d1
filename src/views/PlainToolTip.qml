import QtQuick
import QtQuick.Controls.Basic
import Vuzo

// A tool tip for text that comes from the service: shown as plain text,
// never as markup (which would render, and load an image it names). Made
// only while it is wanted, by a Loader beside what it explains.
ToolTip {
    id: tip
    delay: 700
    contentItem: AppText {
        decorative: true
        text: tip.text
        textFormat: Text.PlainText
        font: tip.font
        color: tip.palette.toolTipText
        wrapMode: Text.Wrap
    }
}
