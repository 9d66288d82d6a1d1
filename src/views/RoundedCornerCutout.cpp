/*
 * Cuts rounded corners out of whatever was drawn beneath the item by drawing four corner squares
 * that erase the destination outside each arc. updatePaintNode picks the path. On the software
 * backend, a render node fills the corner region with a DestinationOut painter. Otherwise, a
 * geometry node holds the corner vertices and a material whose radius feeds the shader's uniform
 * block. setRadius and size changes only schedule that rebuild.
 */
#include "RoundedCornerCutout.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGGeometry>
#include <QSGGeometryNode>
#include <QSGMaterial>
#include <QSGMaterialShader>
#include <QSGRenderNode>
#include <QSGRendererInterface>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

// The Blending flag puts the node among the blended nodes, drawn after what lies beneath it, which
// an erase needs.
class CornerCutoutMaterial : public QSGMaterial
{
public:
    CornerCutoutMaterial() { setFlag(Blending); }

    [[nodiscard]] QSGMaterialType *type() const override
    {
        // One static type serves every instance, so all cutouts share one material type and are
        // told apart only by compare().
        static QSGMaterialType kind;
        return &kind;
    }
    [[nodiscard]] QSGMaterialShader *createShader(QSGRendererInterface::RenderMode) const override;
    [[nodiscard]] int compare(const QSGMaterial *other) const override
    {
        // Equal radii compare as 0, so cutouts with the same radius can share a batch.
        const float theirs = static_cast<const CornerCutoutMaterial *>(other)->radius;
        return radius < theirs ? -1 : (radius > theirs ? 1 : 0);
    }

    // Corner radius in item pixels, already clamped by updatePaintNode to half the smaller side.
    float radius = 0;
};

class CornerCutoutShader : public QSGMaterialShader
{
public:
    CornerCutoutShader()
    {
        setShaderFileName(VertexStage, QStringLiteral(":/Vuzo/shaders/cornercutout.vert.qsb"));
        setShaderFileName(FragmentStage, QStringLiteral(":/Vuzo/shaders/cornercutout.frag.qsb"));
        // Without this flag updateGraphicsPipelineState is not called and the blend factors below
        // would not apply.
        setFlag(UpdatesGraphicsPipelineState);
    }

    bool updateUniformData(RenderState &state, QSGMaterial *newMaterial, QSGMaterial *oldMaterial) override
    {
        QByteArray *buffer = state.uniformData();
        bool changed = false;
        if (state.isMatrixDirty()) {
            // Uniform layout: a 4x4 float matrix in bytes 0 to 63, then the radius float at byte
            // 64. The shader's block must use the same offsets.
            std::memcpy(buffer->data(), state.combinedMatrix().constData(), 64);
            changed = true;
        }
        const float radius = static_cast<CornerCutoutMaterial *>(newMaterial)->radius;
        // The radius is written on first use (no old material) or when it differs from the
        // previous material's. Returning true only when something was written spares an upload.
        if (!oldMaterial || static_cast<CornerCutoutMaterial *>(oldMaterial)->radius != radius) {
            std::memcpy(buffer->data() + 64, &radius, sizeof radius);
            changed = true;
        }
        return changed;
    }

    bool updateGraphicsPipelineState(RenderState &, GraphicsPipelineState *state, QSGMaterial *,
                                     QSGMaterial *) override
    {
        // What is drawn keeps (1 - coverage) of itself, colour and alpha alike.
        state->blendEnable = true;
        // With source factor Zero and destination factor OneMinusSrcAlpha, a pixel at coverage
        // 0.25 keeps 75% of what lay beneath.
        state->srcColor = GraphicsPipelineState::Zero;
        state->dstColor = GraphicsPipelineState::OneMinusSrcAlpha;
        return true;
    }
};

QSGMaterialShader *CornerCutoutMaterial::createShader(QSGRendererInterface::RenderMode) const
{
    return new CornerCutoutShader;
}

// The software scene graph's painter erases the same corners: what is
// drawn keeps (1 - coverage) of itself there too.
class SoftwareCornerCutoutNode : public QSGRenderNode
{
public:
    // The window is kept so that its painter can be fetched at render time.
    explicit SoftwareCornerCutoutNode(QQuickWindow *window)
        : m_window(window)
    {
    }

    void setShape(qreal width, qreal height, qreal radius)
    {
        m_size = QSizeF(width, height);
        m_radius = radius;
    }

    void render(const RenderState *state) override
    {
        auto *painter = static_cast<QPainter *>(
            m_window->rendererInterface()->getResource(m_window, QSGRendererInterface::PainterResource));
        // With no painter, nothing is erased for this frame.
        if (!painter)
            return;
        // The clip before the transform: the region is in the window's coordinates.
        const QRegion *clip = state->clipRegion();
        if (clip && !clip->isEmpty())
            painter->setClipRegion(*clip, Qt::ReplaceClip);
        painter->setTransform(matrix()->toTransform());
        painter->setOpacity(1);
        painter->setRenderHint(QPainter::Antialiasing);
        // DestinationOut scales what lies beneath by one minus the source alpha; black is used
        // only for its full alpha.
        painter->setCompositionMode(QPainter::CompositionMode_DestinationOut);
        const QRectF whole(QPointF(0, 0), m_size);
        QPainterPath outside;
        outside.addRect(whole);
        QPainterPath inside;
        inside.addRoundedRect(whole, m_radius, m_radius);
        // The whole rectangle minus the rounded one leaves just the four corner pieces outside the
        // arcs.
        painter->fillPath(outside.subtracted(inside), Qt::black);
    }

    [[nodiscard]] StateFlags changedStates() const override { return {}; }
    // Together with rect(), this lets the renderer confine the node's drawing to the item's
    // bounds.
    [[nodiscard]] RenderingFlags flags() const override { return BoundedRectRendering; }
    [[nodiscard]] QRectF rect() const override { return QRectF(QPointF(0, 0), m_size); }

private:
    QQuickWindow *m_window;
    QSizeF m_size;
    qreal m_radius = 0;
};

} // namespace

RoundedCornerCutout::RoundedCornerCutout(QQuickItem *parent)
    : QQuickItem(parent)
{
    // Without this flag, Qt never calls updatePaintNode.
    setFlag(ItemHasContents, true);
}

void RoundedCornerCutout::setRadius(qreal radius)
{
    // A NaN or infinite radius becomes 0, which makes updatePaintNode drop the node.
    if (!std::isfinite(radius))
        radius = 0;
    if (qFuzzyCompare(m_radius, radius))
        return;
    m_radius = radius;
    update();
    Q_EMIT radiusChanged();
}

void RoundedCornerCutout::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // The vertices depend only on width and height, and a move changes nothing in item
    // coordinates, so it needs no rebuild.
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QSGNode *RoundedCornerCutout::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    const qreal w = width();
    const qreal h = height();
    // Clamping keeps the arcs of neighbouring corners from overlapping: a radius of 20 on a 30x100
    // item gives r = 15.
    const qreal r = std::min({m_radius, w / 2, h / 2});
    const bool software = window() && window()->rendererInterface()
        && window()->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    // A zero or negative r, from a radius of 0 or an empty item, deletes any existing node. A
    // later call with r > 0 builds a fresh one.
    if (r <= 0) {
        delete oldNode;
        return nullptr;
    }
    if (software) {
        auto *node = static_cast<SoftwareCornerCutoutNode *>(oldNode);
        if (!node)
            node = new SoftwareCornerCutoutNode(window());
        node->setShape(w, h, r);
        // The node's new shape is only picked up once it is marked dirty.
        node->markDirty(QSGNode::DirtyMaterial);
        return node;
    }

    auto *node = static_cast<QSGGeometryNode *>(oldNode);
    if (!node) {
        node = new QSGGeometryNode;
        // There are 24 vertices: four corners, each two triangles of three. The texture coordinate
        // is reused as an offset.
        auto *geometry = new QSGGeometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), 24);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        node->setGeometry(geometry);
        // The ownership flags make the node delete its geometry and material with itself.
        node->setFlag(QSGNode::OwnsGeometry);
        node->setMaterial(new CornerCutoutMaterial);
        node->setFlag(QSGNode::OwnsMaterial);
    }

    // One r x r square per corner; each vertex carries its offset from the
    // centre of that corner's arc.
    struct Corner
    {
        qreal x;
        qreal y;
        qreal centreX;
        qreal centreY;
    };
    // The corners are top-left, top-right, bottom-left and bottom-right. Each centre sits r in
    // from both edges it touches.
    const std::array<Corner, 4> corners{{
        {0, 0, r, r},
        {w - r, 0, w - r, r},
        {0, h - r, r, h - r},
        {w - r, h - r, w - r, h - r},
    }};
    QSGGeometry::TexturedPoint2D *vertices = node->geometry()->vertexDataAsTexturedPoint2D();
    int i = 0;
    for (const Corner &corner : corners) {
        const auto put = [&](qreal x, qreal y) {
            // With r = 10, the top-left vertex (0,0) carries offset (-10,-10), and (10,10) carries
            // (0,0), the arc's centre.
            vertices[i++].set(float(x), float(y), float(x - corner.centreX), float(y - corner.centreY));
        };
        // The two triangles are (top-left, top-right, bottom-left) and (top-right, bottom-right,
        // bottom-left).
        put(corner.x, corner.y);
        put(corner.x + r, corner.y);
        put(corner.x, corner.y + r);
        put(corner.x + r, corner.y);
        put(corner.x + r, corner.y + r);
        put(corner.x, corner.y + r);
    }
    static_cast<CornerCutoutMaterial *>(node->material())->radius = float(r);
    // Both flags are needed: the vertices were rewritten in place and the radius may have changed.
    node->markDirty(QSGNode::DirtyGeometry | QSGNode::DirtyMaterial);
    return node;
}
