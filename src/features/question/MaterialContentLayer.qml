import QtQuick
import Vuzo

// The material pane: the "材料" badge, the title when there is one, and the
// material's HTML, scrolling on its own and remembering its position.
Flickable {
    id: pane
    property string materialId
    property string title
    property string html
    property real bottomInset: 24
    property ScrollOffsetCache scrollOffsets
    property string inkHex: ""
    property real inkIntensity: 1
    // False keeps the material's web view unbuilt; once true it loads and
    // stays loaded.
    property bool contentWanted: true
    // The profile the material loads in (see HtmlWebView).
    property int contentGeneration: 0
    property bool loadContent: false
    onContentWantedChanged: if (contentWanted) loadContent = true
    Component.onCompleted: if (contentWanted) loadContent = true
    // The material's reported height until its view reports one.
    property real reportedHeight: 120

    clip: true
    contentWidth: width
    contentHeight: column.height + 60 + bottomInset
    boundsBehavior: Flickable.StopAtBounds

    Column {
        id: column
        x: 30
        y: 30
        width: Math.min(700, pane.width - 60)
        spacing: 16

        Rectangle {
            id: badge
            objectName: "materialBadge"
            width: badgeText.implicitWidth + 16
            height: badgeText.implicitHeight + 8
            radius: 5
            color: Theme.appPrimarySoft
            AppText {
                id: badgeText
                // Said by the material's stop below.
                decorative: true
                anchors.centerIn: parent
                text: "材料"
                textFormat: Text.PlainText
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: Theme.appPrimary
            }
            // The material's stop of the focus: its title, then its text.
            ContentText {
                id: reading
                objectName: "materialReading"
                anchors.fill: parent
                activeFocusOnTab: true
                heading: pane.title.trim() === "" || pane.title.trim() === "材料" ? "材料" : "材料：" + pane.title.trim()
                html: pane.html
                FocusRing {
                    z: 1000
                    visible: reading.focusVisible
                    radius: badge.radius
                }
            }
        }

        AppText {
            objectName: "materialTitle"
            decorative: true
            visible: pane.title.trim() !== ""
            width: parent.width
            text: pane.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 18
            font.weight: Font.DemiBold
            color: Theme.appTitle
        }

        Loader {
            objectName: "materialContent"
            width: parent.width
            height: Math.max(80, pane.reportedHeight)
            active: pane.loadContent
            sourceComponent: HtmlWebViewWithImageViewer {
                // The material's heading reads its text.
                readable: false
                html: pane.html
                contentGeneration: pane.contentGeneration
                textOpacity: 1
                imageOpacity: 1
                transparentInkHex: pane.inkHex
                transparentInkIntensity: pane.inkIntensity
                isGraphicReasoning: false
                onContentHeightChanged: if (contentHeight > 0) pane.reportedHeight = contentHeight
            }
        }
    }

    ScrollMemory {
        flickable: pane
        cache: pane.scrollOffsets
        key: pane.scrollOffsets ? pane.scrollOffsets.materialKey(pane.materialId) : ""
    }
}
